// The PC's system timer: channel 0 of the 8253 runs at 1193182 Hz and interrupts every
// 65536 counts, 18.2 times a second; the BIOS counts those ticks since midnight in the
// data area (0040:006Ch). Here the count follows the host's monotonic clock.
#pragma once

#include <chrono>
#include <cstdint>

namespace velkore::machine::timer {

// The tick count as the BIOS data area holds it, brought up to date first.
std::uint32_t TickCount();

// Ticks since the machine started, never wrapping at midnight: for deadlines that may
// fall into the next day.
std::int64_t RunningTicks();

// When the next tick comes.
std::chrono::steady_clock::time_point NextTick();

}  // namespace velkore::machine::timer
