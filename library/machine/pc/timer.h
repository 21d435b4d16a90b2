// The PC's system timer as the BIOS keeps it: channel 0 of the 8253 interrupts 18.2
// times a second (machine_clock.h), and the BIOS counts those ticks since midnight in the
// data area (0040:006Ch), setting the midnight flag when the count starts again.
#pragma once

#include <cstdint>

namespace velkore::machine::timer {

// The tick count as the BIOS data area holds it, brought up to date first: the timer
// interrupt's work, done when anything looks. What a program reads goes through
// timer_reads.h, which brings the rest of the machine up to date as well.
std::uint32_t TickCount();

// Ticks since the machine started, never wrapping at midnight: for deadlines that may
// fall into the next day.
std::int64_t RunningTicks();

// The machine time (machine_clock.h) at which the next tick comes.
std::int64_t NextTick();

// Interrupt 15h AH=83h: an event wait of `microseconds`, at whose end the real-time
// clock's periodic interrupt (1024 a second) sets the top bit of the caller's flag byte;
// AL=01h cancels a wait under way. A halted processor wakes for that interrupt too.
void StartEventWait(std::uint32_t microseconds);
void CancelEventWait();
// Whether the wait's end has come; false when none was started.
bool EventWaitReached();
// The machine time at which a wait under way ends; far in the future when none is.
std::int64_t EventWaitEnd();

}  // namespace velkore::machine::timer
