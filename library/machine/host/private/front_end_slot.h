// The front-end in use, shared by the display's parts: the owner puts it in place
// (display.cpp), frames and waits go to it (frame_pacing.h), and console output waits
// while it holds the terminal (FrontEndHoldsTerminal, display.h).
#pragma once

#include <memory>

#include "front_end.h"

namespace velkore::machine {

// Null before the display starts and after it stops.
FrontEnd* CurrentFrontEnd();
// Shuts the old front-end down and keeps `front_end` (null: none) in its place.
void ReplaceFrontEnd(std::unique_ptr<FrontEnd> front_end);

}  // namespace velkore::machine
