// The screen written to files: on request (DumpScreen, the dump steps of an input
// script) and, for the window and headless front-ends, the final screen when the
// program ends (VPC_SCREEN_TEXT, VPC_SCREEN_PNG).
#pragma once

#include <string>

namespace velkore::machine {

// Writes the screen as it is now to files: "NAME" gives NAME.txt and NAME.png,
// "NAME.txt" or "NAME.png" only that one, in the directory VPC_DUMP_DIR names (else the
// current one). Failures are reported on standard error; false when one happened.
bool DumpScreen(const std::string& name);

// Reads the final screen's file names and makes sure they can be written.
void PrepareFinalScreenFiles();
// Writes the final screen to the files named, if any.
void WriteFinalScreenFiles();

}  // namespace velkore::machine
