// Whole-glyph changes as pure functions over a glyph's rows (row 0 the top; a row is
// ceil(width / 8) bytes, column c in bit 7 - c % 8 of its byte c / 8, as in the font
// file): the two mirror images, the quarter turns, the negative, bold, shifts that drop
// what leaves the cell and the editor's own shifts, which wrap around. Bits right of the
// width stay as they are.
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
  // A quarter turn of the largest square at the top left of the cell (width x width, or
  // height x height for a glyph wider than tall); the rest of the cell stays as it was,
  // so a turn and its opposite give the glyph back whatever its shape.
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
  // One pixel or row towards the side named; what leaves the cell comes in on the other.
  kWrapUp,
  kWrapDown,
  kWrapLeft,
  kWrapRight,
};

void TransformGlyph(GlyphTransform transform, std::span<std::uint8_t> rows, int width = 8);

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
