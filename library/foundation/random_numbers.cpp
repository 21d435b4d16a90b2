#include "random_numbers.h"

#include "dos_services.h"
#include "replay_settings.h"

namespace velkore {

std::uint32_t RandSeed = 0;

void Randomize() {
  if (const auto fixed = machine::FixedRandomSeed()) {
    RandSeed = *fixed;
    return;
  }
  std::uint16_t hour = 0, minute = 0, second = 0, hundredths = 0;
  GetTime(hour, minute, second, hundredths);
  RandSeed = std::uint32_t{hour} << 24 | std::uint32_t{minute} << 16 | std::uint32_t{second} << 8 |
             hundredths;
}

int Random(int n) {
  if (n <= 0) return 0;
  RandSeed = RandSeed * 134775813u + 1;
  // The seed's top bits scaled to the range: the low bits of such a generator repeat
  // with short periods.
  return static_cast<int>(std::uint64_t{RandSeed} * static_cast<std::uint32_t>(n) >> 32);
}

}  // namespace velkore
