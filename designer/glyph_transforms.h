// Whole-glyph changes as pure functions over a glyph's rows (row 0 the top; column c of a
// row is bit 7 - c, as in the font file): the two mirror images, the quarter turns, the
// negative, bold, and shifts that drop what leaves the cell. The editor's own shifts,
// which wrap around, stay in TFontEdit.
//
// And the straight line of pixels between two pointer samples, which a drag paints so
// that a fast stroke leaves no gap.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace velkore {

enum class GlyphTransform {
  kFlipLeftRight,
  kFlipTopBottom,
  // A quarter turn of the largest square at the top left of the cell (8 x 8, or
  // height x height for a font under 8 rows); the rest of the cell stays as it was.
  kRotateClockwise,
  kRotateCounterClockwise,
  kInvert,
  // Each row ORed with itself shifted one pixel right.
  kBold,
  // One pixel or row towards the side named; what leaves the cell is dropped and the
  // row or column that comes in is empty.
  kShiftUp,
  kShiftDown,
  kShiftLeft,
  kShiftRight,
};

void TransformGlyph(GlyphTransform transform, std::span<std::uint8_t> rows);

struct GlyphPixel {
  int row = 0;
  int col = 0;
  bool operator==(const GlyphPixel&) const = default;
};

// The pixels of the straight line from `from` to `to`, both ends included, in order
// (Bresenham's: each step goes one pixel along the longer axis, so consecutive pixels
// touch). Points may lie outside the glyph; the caller keeps those inside.
std::vector<GlyphPixel> LinePixels(GlyphPixel from, GlyphPixel to);

}  // namespace velkore
