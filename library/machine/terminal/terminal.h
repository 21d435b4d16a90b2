// The terminal room's face to the machine: the front-end that shows the virtual PC on
// the ANSI/VT terminal of standard input and output (the rest of the room is private:
// its writer, probe, capabilities and pictures), and what the console stream needs to
// know of that terminal.
#pragma once

#include <memory>

#include "front_end.h"

namespace velkore::machine {

// The terminal front-end on standard input and output, for what TERM's terminfo entry
// says the terminal can show; mouse reports only where the mouse driver is installed.
// VPC_TERMINAL_PIXELS (auto, off, sixel, kitty) says whether it asks the terminal for
// images (never a Linux console, TERM=linux, which would print the question) or is told;
// VPC_CTRL_Z (suspend, key) whether the suspend key stops the program or reaches it.
// A value it cannot follow ends the program with status 1 before it starts.
std::unique_ptr<FrontEnd> OpenTerminalFrontEnd();

// Whether the terminal on standard output shows colours, by TERM's terminfo entry (a
// vt100 shows none).
bool TerminalShowsColours();
// Whether the terminal shows UTF-8, by the locale's character set; else characters go to
// it as their nearest ASCII.
bool TerminalShowsUtf8();

}  // namespace velkore::machine
