#include "font_scaling.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace velkore {
namespace {

constexpr int kGlyphs = 256;

bool ScalableHeights(int old_height, int new_height) {
  return old_height >= 1 && old_height <= kMaxScaledRows && new_height >= 1 &&
         new_height <= kMaxScaledRows;
}

// One new row from `count` rows of the enlarged glyph: each set pixel counts 10, and a
// column whose total divided by `count` is above 4 holds at least half of them.
std::uint8_t MergeRows(const std::uint8_t* rows, int count) {
  std::array<int, 8> tally{};
  for (int k = 0; k < count; ++k) {
    for (int c = 0; c < 8; ++c) {
      if (rows[k] & (0x80 >> c)) tally[c] += 10;
    }
  }
  std::uint8_t row = 0;
  for (int c = 0; c < 8; ++c) {
    if (tally[c] / count > 4) row |= static_cast<std::uint8_t>(0x80 >> c);
  }
  return row;
}

}  // namespace

void StretchGlyphs(const std::uint8_t* from, int old_height, std::uint8_t* to, int new_height) {
  if (!ScalableHeights(old_height, new_height)) return;
  // Each glyph enlarged new_height times: old_height x new_height rows, at most 32 x 32.
  std::array<std::uint8_t, kMaxScaledRows * kMaxScaledRows> work{};
  for (int g = 0; g < kGlyphs; ++g) {
    const std::uint8_t* glyph = from + g * old_height;
    for (int j = 0; j < old_height; ++j)
      std::fill_n(work.data() + j * new_height, new_height, glyph[j]);
    for (int r = 0; r < new_height; ++r)
      to[g * new_height + r] = MergeRows(work.data() + r * old_height, old_height);
  }
}

void ResizeGlyphs(const std::uint8_t* from, int old_height, std::uint8_t* to, int new_height) {
  if (!ScalableHeights(old_height, new_height)) return;
  const int kept = std::min(old_height, new_height);
  for (int g = 0; g < kGlyphs; ++g) {
    std::memcpy(to + g * new_height, from + g * old_height, kept);
    std::memset(to + g * new_height + kept, 0, new_height - kept);
  }
}

}  // namespace velkore
