// The timer as a program reads it: each read services the machine first (interrupt_time.h),
// so frames, input and ticks move for a program that only watches the clock.
#pragma once

#include <cstdint>

namespace velkore::machine::timer {

// A program reads the count at 0040:006Ch. Time moves for it as for TickCount; a program
// that polls the count flat out sleeps until the next frame or tick instead of spinning.
std::uint32_t ReadTickCount();

// Whether the event wait of StartEventWait has ended (the top bit of the caller's flag
// byte); false when none was started.
bool EventWaitOver();

}  // namespace velkore::machine::timer
