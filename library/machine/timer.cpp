/*
 * Counts PC timer ticks from the host's steady clock, anchored on first use to the local time of
 * day. Start fixes that anchor once, and TicksSinceStart turns elapsed time into ticks. TickCount
 * writes the count, taken modulo a day, into the BIOS data area and sets the midnight flag when it
 * wraps. NextTick gives the moment of the next tick.
 */
#include "timer.h"

#include <ctime>

#include "bios_data_area.h"

namespace velkore::machine::timer {
namespace {

using Clock = std::chrono::steady_clock;

constexpr std::int64_t kInputHz = 1193182;
constexpr std::int64_t kCountsPerTick = 65536;
constexpr std::uint32_t kTicksPerDay = 0x1800B0;

struct TimerStart {
  Clock::time_point when;
  std::int64_t ticks;  // ticks since midnight at `when`
};

const TimerStart& Start() {
  static const TimerStart start = [] {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    const std::int64_t seconds = local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec;
    // At 01:00:00, 3600 * 1193182 / 65536 = 65543 ticks.
    return TimerStart{Clock::now(), seconds * kInputHz / kCountsPerTick};
  }();
  return start;
}

std::int64_t TicksSinceStart(Clock::time_point at) {
  const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(at - Start().when).count();
  // Multiplying before dividing keeps the fraction: one second gives 1e6 * 1193182 / 65536 / 1e6 =
  // 18 ticks.
  return ns / 1000 * kInputHz / kCountsPerTick / 1'000'000;
}

}  // namespace

std::uint32_t TickCount() {
  const std::int64_t total = Start().ticks + TicksSinceStart(Clock::now());
  const auto ticks = static_cast<std::uint32_t>(total % kTicksPerDay);
  const std::uint32_t before =
      bda::Word(bda::kTickCount) | std::uint32_t{bda::Word(bda::kTickCount + 2)} << 16;
  // A smaller count than the stored one means the total wrapped past kTicksPerDay.
  if (ticks < before) bda::SetByte(bda::kMidnightFlag, 1);  // the count passed midnight
  bda::SetWord(bda::kTickCount, static_cast<std::uint16_t>(ticks));
  bda::SetWord(bda::kTickCount + 2, static_cast<std::uint16_t>(ticks >> 16));
  return ticks;
}

std::int64_t RunningTicks() { return TicksSinceStart(Clock::now()); }

Clock::time_point NextTick() {
  const std::int64_t next = TicksSinceStart(Clock::now()) + 1;
  // The first moment at which `next` ticks have passed, rounded up to a microsecond.
  const std::int64_t us = (next * kCountsPerTick * 1'000'000 + kInputHz - 1) / kInputHz;
  return Start().when + std::chrono::microseconds(us);
}

}  // namespace velkore::machine::timer
