// The PNG sheet's picture: every glyph where the grid puts it, with and without labels.
#include "font_sheet.h"

#include <gtest/gtest.h>

namespace velkore::fonts {
namespace {

// Builds a font of 256 glyphs of `height` one-byte rows, filled with i * 37 + i / 5 cut to a byte.
// For example, byte 5 is 5 * 37 + 1 = 186. The pattern varies along the bitmap, so a glyph drawn
// into the wrong cell or row shows up as wrong bits.
ToolFont PatternFont(int height) {
  ToolFont font;
  // The second header value is the one read back as header.height in ExpectGlyphs.
  font.header = {8, height};
  for (int i = 0; i < 256 * height; ++i)
    font.bitmap.push_back(static_cast<std::uint8_t>(i * 37 + i / 5));
  return font;
}

// Reads pixel (x, y) from the packed RGB buffer, three bytes a pixel, row by row. In a 128-wide
// picture, (2, 1) starts at byte (1 * 128 + 2) * 3 = 390. A pixel that is not pure black or white
// with equal channels is a non-fatal failure. Black counts as ink.
bool IsInk(const machine::Picture& picture, int x, int y) {
  const std::uint8_t* pixel =
      picture.rgb.data() + (static_cast<std::size_t>(y) * picture.width + x) * 3;
  EXPECT_TRUE((pixel[0] == 0 || pixel[0] == 255) && pixel[0] == pixel[1] && pixel[1] == pixel[2])
      << "a glyph pixel is black or white, at " << x << "," << y;
  return pixel[0] == 0;
}

// Each glyph's pixels at (left + column, top + row) of its cell, cells `pitch_x` and
// `pitch_y` apart from the grid's corner.
void ExpectGlyphs(const machine::Picture& picture, const ToolFont& font, int left, int top,
                  int pitch_x, int pitch_y) {
  const int height = font.header.height;
  for (int code = 0; code < 256; ++code) {
    for (int row = 0; row < height; ++row) {
      for (int column = 0; column < 8; ++column) {
        // `>>` binds tighter than `&`, so this tests byte & (0x80 >> column), with the leftmost
        // pixel in the top bit. Column 3 tests 0x10.
        const bool set = font.bitmap[code * height + row] & 0x80 >> column;
        ASSERT_EQ(
            IsInk(picture, left + code % 16 * pitch_x + column, top + code / 16 * pitch_y + row),
            set)
            << "glyph " << code << " row " << row << " column " << column;
      }
    }
  }
}

TEST(FontSheetTest, PlainSheetIsTheGlyphsSideBySide) {
  for (const int height : {1, 8, 16, 32}) {
    const ToolFont font = PatternFont(height);
    const machine::Picture picture = FontSheet(font, false);
    // Sixteen 8-pixel cells with no gaps make 128 pixels across, and there are 16 rows of glyph
    // height.
    ASSERT_EQ(picture.width, 128);
    ASSERT_EQ(picture.height, 16 * height);
    ExpectGlyphs(picture, font, 0, 0, 8, height);
  }
}

TEST(FontSheetTest, LabelledSheetFramesEachCellBelowTheCodes) {
  for (const int height : {6, 16}) {
    const ToolFont font = PatternFont(height);
    const machine::Picture picture = FontSheet(font, true);
    // The pitch is the glyph height, but at least 8 rows, plus one frame line. Height 6 gives 9
    // and height 16 gives 17.
    const int pitch_y = std::max(height, 8) + 1;
    // The width is a 20-pixel label margin, sixteen 9-pixel cells (8 pixels and a frame line) and
    // a closing frame line: 165. The height works the same way, so height 16 gives 12 + 16 * 17 +
    // 1 = 285.
    ASSERT_EQ(picture.width, 20 + 16 * 9 + 1);
    ASSERT_EQ(picture.height, 12 + 16 * pitch_y + 1);
    // Each glyph starts one pixel inside its frame, which puts the first cell at (21, 13).
    ExpectGlyphs(picture, font, 21, 13, 9, pitch_y);
    // Pixel (20, 12) is where the left and top frame lines of the first cell meet, just outside
    // its glyph.
    const std::uint8_t* corner = picture.rgb.data() + (12 * picture.width + 20) * 3;
    EXPECT_EQ(corner[0], 192) << "the frame's top left corner is grey";
  }
}

}  // namespace
}  // namespace velkore::fonts
