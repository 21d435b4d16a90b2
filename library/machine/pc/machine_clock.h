// The one clock of the virtual PC. The timer's 18.2 Hz tick and the display's 70 Hz
// refresh both count from it, so a tick and a frame stay in step however the host
// schedules the program. It follows the host's monotonic clock, VPC_CLOCK_RATE times
// as fast (a whole number from 1, the default, to 1000): tests run a second of the
// machine's life in a fraction of one.
#pragma once

#include <chrono>
#include <cstdint>

namespace velkore::machine::clock {

using HostClock = std::chrono::steady_clock;

// The timer's input clock and its divisor for channel 0: 1193182 / 65536 ticks a second.
inline constexpr std::int64_t kTimerInputHz = 1193182;
inline constexpr std::int64_t kCountsPerTick = 65536;
// The VGA's text and mode-13h refresh.
inline constexpr std::int64_t kFramesPerSecond = 70;

// Machine time since the clock started, in nanoseconds.
std::int64_t Now();
// The host moment at which the machine's clock shows `machine_ns`.
HostClock::time_point HostTimeAt(std::int64_t machine_ns);

// Whole ticks and frames since the clock started, and when a given one begins.
std::int64_t TicksAt(std::int64_t machine_ns);
std::int64_t TickStart(std::int64_t tick);
std::int64_t FramesAt(std::int64_t machine_ns);
std::int64_t FrameStart(std::int64_t frame);
// The machine time at which the next frame begins.
std::int64_t NextFrame();

// A host duration as the machine's clock measures it (the rate applied), and back.
std::int64_t MachineNanoseconds(HostClock::duration host);
HostClock::duration HostDuration(std::int64_t machine_ns);

// How many times faster than the host the clock runs; tests may change it, which
// starts the clock again from zero.
int Rate();
void SetRate(int rate);

}  // namespace velkore::machine::clock
