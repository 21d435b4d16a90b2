#include "glyph_transforms.h"

#include <algorithm>
#include <array>
#include <cstdlib>

namespace velkore {
namespace {

constexpr int kColumns = 8;

bool PixelOf(std::uint8_t row, int col) {
  return (row >> (kColumns - 1 - col) & 1) != 0;
}

void SetPixel(std::uint8_t& row, int col, bool on) {
  const auto bit = static_cast<std::uint8_t>(0x80 >> col);
  row = static_cast<std::uint8_t>(on ? row | bit : row & ~bit);
}

std::uint8_t Mirrored(std::uint8_t row) {
  std::uint8_t mirrored = 0;
  for (int col = 0; col < kColumns; ++col)
    SetPixel(mirrored, kColumns - 1 - col, PixelOf(row, col));
  return mirrored;
}

// The square of `side` at the top left turned a quarter; pixel (r, c) of the result is
// taken from the old glyph at the place `source` gives for it.
template <class Source>
void TurnSquare(std::span<std::uint8_t> rows, int side, Source source) {
  std::array<std::uint8_t, kColumns> old{};
  std::copy_n(rows.begin(), side, old.begin());
  for (int r = 0; r < side; ++r) {
    for (int c = 0; c < side; ++c) {
      const auto [from_row, from_col] = source(r, c);
      SetPixel(rows[r], c, PixelOf(old[from_row], from_col));
    }
  }
}

}  // namespace

void TransformGlyph(GlyphTransform transform, std::span<std::uint8_t> rows) {
  const int side = std::min<int>(kColumns, static_cast<int>(rows.size()));
  switch (transform) {
    case GlyphTransform::kFlipLeftRight:
      for (std::uint8_t& row : rows) row = Mirrored(row);
      break;
    case GlyphTransform::kFlipTopBottom:
      std::reverse(rows.begin(), rows.end());
      break;
    case GlyphTransform::kRotateClockwise:
      // The left column becomes the top row, read from the bottom up.
      TurnSquare(rows, side, [side](int r, int c) { return std::array{side - 1 - c, r}; });
      break;
    case GlyphTransform::kRotateCounterClockwise:
      TurnSquare(rows, side, [side](int r, int c) { return std::array{c, side - 1 - r}; });
      break;
    case GlyphTransform::kInvert:
      for (std::uint8_t& row : rows) row = static_cast<std::uint8_t>(~row);
      break;
    case GlyphTransform::kBold:
      for (std::uint8_t& row : rows) row = static_cast<std::uint8_t>(row | row >> 1);
      break;
    case GlyphTransform::kShiftUp:
      if (!rows.empty()) {
        std::shift_left(rows.begin(), rows.end(), 1);
        rows.back() = 0;
      }
      break;
    case GlyphTransform::kShiftDown:
      if (!rows.empty()) {
        std::shift_right(rows.begin(), rows.end(), 1);
        rows.front() = 0;
      }
      break;
    case GlyphTransform::kShiftLeft:
      for (std::uint8_t& row : rows) row = static_cast<std::uint8_t>(row << 1);
      break;
    case GlyphTransform::kShiftRight:
      for (std::uint8_t& row : rows) row = static_cast<std::uint8_t>(row >> 1);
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
