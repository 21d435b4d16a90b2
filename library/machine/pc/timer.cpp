/*
 * Keeps the BIOS tick count as a function of the machine clock. The ticks since midnight at start
 * plus the ticks run are wrapped at a day and written into the data area each time TickCount runs.
 * The midnight flag is set when that count falls below the stored one. One static record holds the
 * event wait's end in nanoseconds.
 */
#include "timer.h"

#include <cstdint>

#include "bios_data_area.h"
#include "machine_clock.h"
#include "replay_settings.h"

namespace velkore::machine::timer {
namespace {

constexpr std::uint32_t kTicksPerDay = 0x1800B0;
constexpr std::int64_t kNoEventWait = INT64_MAX;

struct EventWait {
  bool started = false;
  std::int64_t end_ns = kNoEventWait;
};

EventWait& TheEventWait() {
  static EventWait wait;
  return wait;
}

// Ticks since midnight when the machine's clock started (replay_settings.h).
std::int64_t TicksAtStart() {
  static const std::int64_t ticks = [] {
    constexpr std::int64_t kNsPerSecond = 1'000'000'000;
    const std::int64_t ns = StartTimeOfDay();
    // Seconds and leftover nanoseconds are scaled apart, so no product grows as large as the whole
    // nanosecond count times the input rate.
    const std::int64_t counts = ns / kNsPerSecond * clock::kTimerInputHz +
                                ns % kNsPerSecond * clock::kTimerInputHz / kNsPerSecond;
    return counts / clock::kCountsPerTick;
  }();
  return ticks;
}

}  // namespace

std::uint32_t TickCount() {
  const auto ticks =
      static_cast<std::uint32_t>((TicksAtStart() + RunningTicks()) % kTicksPerDay);
  const std::uint32_t before =
      bda::Word(bda::kTickCount) | std::uint32_t{bda::Word(bda::kTickCount + 2)} << 16;
  // For example, a stored 1800AFh followed by a new count of 2 means the count fell, so a day
  // rolled over since the last look.
  if (ticks < before) bda::SetByte(bda::kMidnightFlag, 1);  // the count passed midnight
  bda::SetWord(bda::kTickCount, static_cast<std::uint16_t>(ticks));
  bda::SetWord(bda::kTickCount + 2, static_cast<std::uint16_t>(ticks >> 16));
  return ticks;
}

std::int64_t RunningTicks() {
  return clock::TicksAt(clock::Now());
}

std::int64_t NextTick() {
  return clock::TickStart(RunningTicks() + 1);
}

void StartEventWait(std::uint32_t microseconds) {
  TheEventWait() = {true, clock::Now() + std::int64_t{microseconds} * 1000};
}

void CancelEventWait() {
  TheEventWait() = {};
}

bool EventWaitReached() {
  const EventWait& wait = TheEventWait();
  return wait.started && clock::Now() >= wait.end_ns;
}

std::int64_t EventWaitEnd() {
  const EventWait& wait = TheEventWait();
  return wait.started && clock::Now() < wait.end_ns ? wait.end_ns : kNoEventWait;
}

}  // namespace velkore::machine::timer
