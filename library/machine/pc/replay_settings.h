// Settings that let a test replay a run exactly: the time of day the machine is
// switched on at, and a fixed seed for programs that seed their random numbers from the
// clock. With the machine's clock (VPC_CLOCK_RATE) and a script of input steps, a run
// then draws the same pictures at the same moments every time. Only the time of day is
// set: the date stays the host's.
#pragma once

#include <cstdint>
#include <optional>

namespace velkore::machine {

// Nanoseconds since midnight when the machine's clock started: VPC_START_TIME
// ("09:05:07", or "09:05") when it is set to a valid time, else the host's local time.
// The BIOS tick count and DOS's time of day both count on from there.
std::int64_t StartTimeOfDay();

// The time of day now on the machine's clock, in nanoseconds since midnight.
std::int64_t TimeOfDay();

// VPC_RANDOM_SEED (a whole number from 0 to 4294967295): the seed every reading of the
// clock for a random seed gives, when it is set.
std::optional<std::uint32_t> FixedRandomSeed();

}  // namespace velkore::machine
