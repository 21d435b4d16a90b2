#include "glyph_transforms.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <vector>

namespace velkore {
namespace {

// A glyph's pixels one by one, over its rows of ceil(width / 8) bytes (the leftmost pixel
// in bit 7 of a row's first byte); bits right of the width are never touched.
class GlyphBits {
 public:
  GlyphBits(std::span<std::uint8_t> bytes, int width)
      : bytes_(bytes),
        width_(std::max(width, 1)),
        row_bytes_((width_ + 7) / 8),
        height_(static_cast<int>(bytes.size()) / row_bytes_) {}

  int Width() const { return width_; }
  int Height() const { return height_; }
  bool Get(int row, int col) const { return (bytes_[Byte(row, col)] & Bit(col)) != 0; }
  void Set(int row, int col, bool on) {
    std::uint8_t& byte = bytes_[Byte(row, col)];
    byte = static_cast<std::uint8_t>(on ? byte | Bit(col) : byte & ~Bit(col));
  }
  // Every pixel of the glyph as `pixel` gives it from a copy of the glyph as it was.
  template <class Pixel>
  void Remake(Pixel pixel) {
    std::vector<std::uint8_t> old(bytes_.begin(), bytes_.end());
    const GlyphBits before(old, width_);
    for (int r = 0; r < height_; ++r) {
      for (int c = 0; c < width_; ++c) Set(r, c, pixel(before, r, c));
    }
  }

 private:
  std::size_t Byte(int row, int col) const { return std::size_t(row) * row_bytes_ + col / 8; }
  static std::uint8_t Bit(int col) { return static_cast<std::uint8_t>(0x80 >> (col % 8)); }

  std::span<std::uint8_t> bytes_;
  int width_, row_bytes_, height_;
};

// Whether (row, col) lies in the glyph; a pixel from outside is clear.
bool Inside(const GlyphBits& glyph, int row, int col) {
  return row >= 0 && col >= 0 && row < glyph.Height() && col < glyph.Width();
}

bool PixelOrClear(const GlyphBits& glyph, int row, int col) {
  return Inside(glyph, row, col) && glyph.Get(row, col);
}

// The square of `side` at the top left turned a quarter, the rest of the cell as it was;
// pixel (r, c) of the square is taken from the place `source` gives for it.
template <class Source>
void TurnSquare(GlyphBits& glyph, Source source) {
  const int side = std::min(glyph.Width(), glyph.Height());
  glyph.Remake([side, &source](const GlyphBits& old, int r, int c) {
    if (r >= side || c >= side) return old.Get(r, c);
    const auto [from_row, from_col] = source(side, r, c);
    return old.Get(from_row, from_col);
  });
}

}  // namespace

void TransformGlyph(GlyphTransform transform, std::span<std::uint8_t> rows, int width) {
  GlyphBits glyph(rows, width);
  const int w = glyph.Width(), h = glyph.Height();
  switch (transform) {
    case GlyphTransform::kFlipLeftRight:
      glyph.Remake([w](const GlyphBits& old, int r, int c) { return old.Get(r, w - 1 - c); });
      break;
    case GlyphTransform::kFlipTopBottom:
      glyph.Remake([h](const GlyphBits& old, int r, int c) { return old.Get(h - 1 - r, c); });
      break;
    case GlyphTransform::kRotateClockwise:
      // The left column becomes the top row, read from the bottom up.
      TurnSquare(glyph, [](int side, int r, int c) { return std::array{side - 1 - c, r}; });
      break;
    case GlyphTransform::kRotateCounterClockwise:
      TurnSquare(glyph, [](int side, int r, int c) { return std::array{c, side - 1 - r}; });
      break;
    case GlyphTransform::kInvert:
      glyph.Remake([](const GlyphBits& old, int r, int c) { return !old.Get(r, c); });
      break;
    case GlyphTransform::kBold:
      glyph.Remake([](const GlyphBits& old, int r, int c) {
        return old.Get(r, c) || PixelOrClear(old, r, c - 1);
      });
      break;
    case GlyphTransform::kShiftUp:
      glyph.Remake([](const GlyphBits& old, int r, int c) { return PixelOrClear(old, r + 1, c); });
      break;
    case GlyphTransform::kShiftDown:
      glyph.Remake([](const GlyphBits& old, int r, int c) { return PixelOrClear(old, r - 1, c); });
      break;
    case GlyphTransform::kShiftLeft:
      glyph.Remake([](const GlyphBits& old, int r, int c) { return PixelOrClear(old, r, c + 1); });
      break;
    case GlyphTransform::kShiftRight:
      glyph.Remake([](const GlyphBits& old, int r, int c) { return PixelOrClear(old, r, c - 1); });
      break;
    case GlyphTransform::kWrapUp:
      glyph.Remake([h](const GlyphBits& old, int r, int c) { return old.Get((r + 1) % h, c); });
      break;
    case GlyphTransform::kWrapDown:
      glyph.Remake([h](const GlyphBits& old, int r, int c) { return old.Get((r + h - 1) % h, c); });
      break;
    case GlyphTransform::kWrapLeft:
      glyph.Remake([w](const GlyphBits& old, int r, int c) { return old.Get(r, (c + 1) % w); });
      break;
    case GlyphTransform::kWrapRight:
      glyph.Remake([w](const GlyphBits& old, int r, int c) { return old.Get(r, (c + w - 1) % w); });
      break;
  }
}

std::vector<GlyphPixel> LinePixels(GlyphPixel from, GlyphPixel to) {
  const int rows = std::abs(to.row - from.row), cols = std::abs(to.col - from.col);
  const int row_step = to.row < from.row ? -1 : 1, col_step = to.col < from.col ? -1 : 1;
  std::vector<GlyphPixel> line;
  line.reserve(static_cast<std::size_t>(std::max(rows, cols)) + 1);
  int error = cols - rows;
  for (GlyphPixel at = from;;) {
    line.push_back(at);
    if (at == to) break;
    const int twice = 2 * error;
    if (twice > -rows) {
      error -= rows;
      at.col += col_step;
    }
    if (twice < cols) {
      error += cols;
      at.row += row_step;
    }
  }
  return line;
}

}  // namespace velkore
