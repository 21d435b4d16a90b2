// When the picture goes to the front-end, and the host side of every wait; the hardware
// reaches both through host_link.h.
#pragma once

#include <chrono>

namespace velkore::machine {

// Hands the current picture to the front-end, at most once a frame of the machine's
// clock (and at most 140 times a second of the host's): called at every frame edge and
// where a PC would have shown a change at once (idle steps and waits).
void PresentDisplay();
// A new front-end gets the next picture whatever was presented before.
void RestartFramePacing();
// The front-end sleeps until input arrives or the host clock reaches `deadline`; without
// one, the host just sleeps.
void WaitForHostInput(std::chrono::steady_clock::time_point deadline);

}  // namespace velkore::machine
