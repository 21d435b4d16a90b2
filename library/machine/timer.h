// The PC's system timer as the BIOS keeps it: channel 0 of the 8253 interrupts 18.2
// times a second (machine_clock.h), and the BIOS counts those ticks since midnight in the
// data area (0040:006Ch), setting the midnight flag when the count starts again.
#pragma once

#include <cstdint>

namespace velkore::machine::timer {

// The tick count as the BIOS data area holds it, brought up to date first: the timer
// interrupt's work, done when anything looks.
std::uint32_t TickCount();

// A program reads the count at 0040:006Ch. Time moves for it as for TickCount; a program
// that polls the count flat out sleeps until the next frame or tick instead of spinning.
std::uint32_t ReadTickCount();

// Ticks since the machine started, never wrapping at midnight: for deadlines that may
// fall into the next day.
std::int64_t RunningTicks();

// The machine time (machine_clock.h) at which the next tick comes.
std::int64_t NextTick();

}  // namespace velkore::machine::timer
