// Starting a program on the platform layer: the pieces a library program starts before
// its own code, in their fixed order, each putting its exit step on the chain.
//
//   1. the virtual PC, the machine detection, the heap accounting, the display (the
//      front-end for the program's use), the event queues and the keyboard, break,
//      print-screen and system-request hooks (their exit step runs last of all), the
//      text screen read from the BIOS (which sets the mouse up) and the "CRT" device on
//      standard output; its exit step gives standard output back and closes the
//      display;
//   2. the fatal error report, at the head of the exit chain;
//   3. the DOS start-up check.
//
// A console program keeps a plain output stream: what it writes goes to standard output
// as lines (with colours on a terminal) and the text screen follows along unseen.
#pragma once

#include "display.h"

namespace velkore {

// `report_fatal_errors`: the programs that link the fatal error report install it.
void StartPlatform(int argc, char** argv, machine::DisplayUse use, bool report_fatal_errors);

}  // namespace velkore
