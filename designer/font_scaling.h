// Changing the height of all 256 glyphs of a font at once: scaling each glyph's rows
// (pixels keep their columns) or cutting and padding them at the bottom. Both work on
// whole bitmaps of 256 glyphs, `height` rows each, 1 to kMaxScaledRows rows.
#pragma once

#include <cstdint>

namespace velkore {

inline constexpr int kMaxScaledRows = 32;

// `to` (256 x new_height bytes) from `from` (256 x old_height): each glyph enlarged
// new_height times, then every old_height rows of that merged into one, a pixel set
// when at least half of them have it. Nothing is written unless both heights are 1 to
// kMaxScaledRows.
void StretchGlyphs(const std::uint8_t* from, int old_height, std::uint8_t* to, int new_height);

// `to` from `from`: each glyph's top rows copied, rows beyond the old height empty.
// Nothing is written unless both heights are 1 to kMaxScaledRows.
void ResizeGlyphs(const std::uint8_t* from, int old_height, std::uint8_t* to, int new_height);

}  // namespace velkore
