#include "machine_clock.h"

#include <cstdlib>
#include <string>

namespace velkore::machine::clock {
namespace {

constexpr std::int64_t kNsPerSecond = 1'000'000'000;
constexpr int kMaxRate = 1000;

struct ClockState {
  HostClock::time_point start = HostClock::now();
  int rate = 1;
};

int RateFromSettings() {
  const char* setting = std::getenv("VPC_CLOCK_RATE");
  if (setting == nullptr) return 1;
  char* end = nullptr;
  const long rate = std::strtol(setting, &end, 10);
  return end != setting && *end == '\0' && rate >= 1 && rate <= kMaxRate ? static_cast<int>(rate)
                                                                          : 1;
}

ClockState& State() {
  static ClockState state{HostClock::now(), RateFromSettings()};
  return state;
}

// a * b / c without overflow for the magnitudes the clock meets (machine times of up to
// centuries): the quotient and the remainder are scaled apart.
std::int64_t MulDiv(std::int64_t a, std::int64_t b, std::int64_t c) {
  return a / c * b + a % c * b / c;
}

// The first whole nanosecond at which `count` periods of `per_second` have passed.
std::int64_t PeriodStart(std::int64_t count, std::int64_t per_second) {
  const std::int64_t whole = MulDiv(count, kNsPerSecond, per_second);
  return MulDiv(whole, per_second, kNsPerSecond) < count ? whole + 1 : whole;
}

}  // namespace

std::int64_t MachineNanoseconds(HostClock::duration host) {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(host).count() * State().rate;
}

HostClock::duration HostDuration(std::int64_t machine_ns) {
  const int rate = State().rate;
  // Rounded up, so that waiting the host duration always reaches the machine time.
  return std::chrono::nanoseconds((machine_ns + rate - 1) / rate);
}

std::int64_t Now() {
  return MachineNanoseconds(HostClock::now() - State().start);
}

HostClock::time_point HostTimeAt(std::int64_t machine_ns) {
  return State().start +
         std::chrono::duration_cast<HostClock::duration>(HostDuration(machine_ns));
}

std::int64_t TicksAt(std::int64_t machine_ns) {
  return MulDiv(machine_ns, kTimerInputHz, kNsPerSecond) / kCountsPerTick;
}

std::int64_t TickStart(std::int64_t tick) {
  return PeriodStart(tick * kCountsPerTick, kTimerInputHz);
}

std::int64_t FramesAt(std::int64_t machine_ns) {
  return MulDiv(machine_ns, kFramesPerSecond, kNsPerSecond);
}

std::int64_t FrameStart(std::int64_t frame) {
  return PeriodStart(frame, kFramesPerSecond);
}

std::int64_t NextFrame() {
  return FrameStart(FramesAt(Now()) + 1);
}

int Rate() {
  return State().rate;
}

void SetRate(int rate) {
  State() = ClockState{HostClock::now(), rate < 1 ? 1 : rate > kMaxRate ? kMaxRate : rate};
}

}  // namespace velkore::machine::clock
