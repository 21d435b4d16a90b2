// Changing the height of every glyph at once: scaling rows and cutting or padding them.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "font_scaling.h"

namespace {

using velkore::ResizeGlyphs;
using velkore::StretchGlyphs;

using Bitmap = std::vector<std::uint8_t>;

// 256 glyphs whose row r of glyph g is `row(g, r)`.
template <class Row>
Bitmap Glyphs(int height, Row row) {
  // Glyphs lie one after another, each `height` bytes long, so row r of glyph g sits at g * height
  // + r, and the bitmap holds 256 * height bytes.
  Bitmap bitmap(256 * height);
  for (int g = 0; g < 256; ++g)
    for (int r = 0; r < height; ++r) bitmap[g * height + r] = static_cast<std::uint8_t>(row(g, r));
  return bitmap;
}

std::uint8_t Pattern(int g, int r) {
  return static_cast<std::uint8_t>(g * 7 + r * 29 + (g ^ r));
}

TEST(FontScaling, HalvingKeepsAPixelSetInEitherOfItsTwoRows) {
  const Bitmap from = Glyphs(16, Pattern);
  // The 0xAA fill makes any row that StretchGlyphs leaves unwritten show up as a mismatch.
  Bitmap to(256 * 8, 0xAA);
  StretchGlyphs(from.data(), 16, to.data(), 8);
  // Halving 16 rows to 8 ORs old rows 2r and 2r+1 into new row r, so new row 3 merges old rows 6
  // and 7.
  EXPECT_EQ(to, Glyphs(8, [](int g, int r) { return Pattern(g, 2 * r) | Pattern(g, 2 * r + 1); }));
}

TEST(FontScaling, DoublingRepeatsEveryRow) {
  const Bitmap from = Glyphs(8, Pattern);
  Bitmap to(256 * 16);
  StretchGlyphs(from.data(), 8, to.data(), 16);
  // Doubling 8 rows to 16 copies old row r / 2 into new row r, so new rows 0 and 1 both repeat old
  // row 0.
  EXPECT_EQ(to, Glyphs(16, [](int g, int r) { return Pattern(g, r / 2); }));
}

TEST(FontScaling, ThreeRowsIntoTwoKeepWhatHalfOfTheCoveredRowsHold) {
  // Enlarged twice, the rows are 0 0 1 1 2 2; new row 0 merges 0 0 1, new row 1 merges
  // 1 2 2. Row 1's pixels make only a third of either.
  const Bitmap from = Glyphs(3, [](int, int r) { return r == 0 ? 0x80 : r == 1 ? 0x81 : 0x01; });
  Bitmap to(256 * 2);
  StretchGlyphs(from.data(), 3, to.data(), 2);
  EXPECT_EQ(to, Glyphs(2, [](int, int r) { return r == 0 ? 0x80 : 0x01; }));
}

TEST(FontScaling, EightToTenScalesTheRomStyleGlyph) {
  // Row r holds only bit r, so each new byte shows which old rows were merged into it.
  const Bitmap from = Glyphs(8, [](int, int r) { return 1 << r; });
  Bitmap to(256 * 10);
  // With both heights stretched to 40, new row 2 spans 8..12, and old rows 1 (5..10) and 2
  // (10..15) each cover two of its four, so it gets 0x02 | 0x04 = 0x06.
  StretchGlyphs(from.data(), 8, to.data(), 10);
  // Each new row takes the old rows covering at least half of it.
  const std::uint8_t expected[10] = {0x01, 0x02, 0x06, 0x04, 0x08, 0x10, 0x20, 0x60, 0x40, 0x80};
  for (int g : {0, 65, 255})
    for (int r = 0; r < 10; ++r) EXPECT_EQ(to[g * 10 + r], expected[r]) << "glyph " << g << " row " << r;
}

TEST(FontScaling, ResizingCutsOrPadsAtTheBottom) {
  const Bitmap from16 = Glyphs(16, Pattern);
  Bitmap to8(256 * 8, 0xAA);
  // Shrinking keeps the top 8 rows of each glyph and drops the rest.
  ResizeGlyphs(from16.data(), 16, to8.data(), 8);
  EXPECT_EQ(to8, Glyphs(8, Pattern));

  const Bitmap from8 = Glyphs(8, Pattern);
  Bitmap to16(256 * 16, 0xAA);
  ResizeGlyphs(from8.data(), 8, to16.data(), 16);
  // Growing copies all 8 rows and clears rows 8 to 15, overwriting the 0xAA fill.
  EXPECT_EQ(to16, Glyphs(16, [](int g, int r) { return r < 8 ? Pattern(g, r) : 0; }));
}

TEST(FontScaling, HeightsOutsideOneToThirtyTwoWriteNothing) {
  // Built with 33 rows, so a source height of 33 still has enough bytes to read.
  const Bitmap from = Glyphs(33, Pattern);
  for (const auto& [old_height, new_height] :
       std::vector<std::pair<int, int>>{{16, 0}, {16, -1}, {16, 33}, {16, 40}, {0, 8}, {33, 8}}) {
    // 256 * 40 bytes covers the largest new height tried, so a stray write stays in bounds and the
    // comparison catches it.
    Bitmap to(256 * 40, 0x5A);
    const Bitmap untouched = to;
    StretchGlyphs(from.data(), old_height, to.data(), new_height);
    ResizeGlyphs(from.data(), old_height, to.data(), new_height);
    EXPECT_EQ(to, untouched) << old_height << " -> " << new_height;
  }
}

TEST(FontScaling, ThirtyTwoByThirtyTwoFillsTheWholeWorkArea) {
  const Bitmap from = Glyphs(32, Pattern);
  Bitmap to(256 * 32);
  StretchGlyphs(from.data(), 32, to.data(), 32);
  // Equal heights copy the bitmap unchanged.
  EXPECT_EQ(to, from);
  Bitmap one(256);
  StretchGlyphs(from.data(), 32, one.data(), 1);
  Bitmap back(256 * 32);
  StretchGlyphs(one.data(), 1, back.data(), 32);
  // Stretched from one row back to 32, every row of a glyph repeats that glyph's single row.
  EXPECT_EQ(back, Glyphs(32, [&](int g, int) { return one[g]; }));
}

}  // namespace
