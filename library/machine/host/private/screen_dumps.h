// The screen written to files: on request (DumpScreen in display.h, the dump steps of an
// input script) and, for the window and headless front-ends, the final screen when the
// program ends (VPC_SCREEN_TEXT, VPC_SCREEN_PNG).
#pragma once

namespace velkore::machine {

// Reads the final screen's file names and makes sure they can be written.
void PrepareFinalScreenFiles();
// Writes the final screen to the files named, if any.
void WriteFinalScreenFiles();

}  // namespace velkore::machine
