/*
 * Gives the machine's start time of day, from VPC_START_TIME or the host's local clock, and the
 * time now as that start plus the machine clock, wrapped to one day. StartTimeOfDay fixes its
 * value on first call for the rest of the run; FixedRandomSeed reads VPC_RANDOM_SEED on every
 * call.
 */
#include "replay_settings.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "machine_clock.h"

namespace velkore::machine {
namespace {

constexpr std::int64_t kNsPerSecond = 1'000'000'000;
constexpr std::int64_t kNsPerDay = 86'400 * kNsPerSecond;

std::optional<std::int64_t> SettingTimeOfDay() {
  const char* setting = std::getenv("VPC_START_TIME");
  if (setting == nullptr) return std::nullopt;
  unsigned hour = 0, minute = 0, second = 0;
  int used = 0;
  // Each %n stores the characters read so far: "09:05" gives 2 fields and 5 used, "09:05:07" gives
  // 3 and 8. Anything left over fails the next check.
  const int fields = std::sscanf(setting, "%2u:%2u%n:%2u%n", &hour, &minute, &used, &second, &used);
  if (fields < 2 || setting[used] != '\0' || hour > 23 || minute > 59 || second > 59) {
    return std::nullopt;
  }
  return (std::int64_t{hour} * 3600 + minute * 60 + second) * kNsPerSecond;
}

std::int64_t HostTimeOfDay() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  std::tm local{};
  localtime_r(&now.tv_sec, &local);
  const std::int64_t seconds = local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec;
  return seconds * kNsPerSecond + now.tv_nsec;
}

}  // namespace

std::int64_t StartTimeOfDay() {
  static const std::int64_t start = [] {
    if (const auto setting = SettingTimeOfDay()) return *setting;
    // The host's time when the machine's clock showed 0.
    return (HostTimeOfDay() - clock::Now() % kNsPerDay + kNsPerDay) % kNsPerDay;
  }();
  return start;
}

std::int64_t TimeOfDay() {
  return (StartTimeOfDay() + clock::Now()) % kNsPerDay;
}

std::optional<std::uint32_t> FixedRandomSeed() {
  const char* setting = std::getenv("VPC_RANDOM_SEED");
  if (setting == nullptr || *setting == '\0') return std::nullopt;
  char* end = nullptr;
  const unsigned long long seed = std::strtoull(setting, &end, 10);
  // Rejects trailing characters, a leading minus (strtoull would negate it) and values above 32
  // bits.
  if (*end != '\0' || *setting == '-' || seed > UINT32_MAX) return std::nullopt;
  return static_cast<std::uint32_t>(seed);
}

}  // namespace velkore::machine
