// The preview's pictures: a line in the font's glyphs at 8 and 9 dots a cell, and the
// text cells that draw two pixel rows each.
#include "text_preview.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using velkore::kNarrowCellWidth;
using velkore::kVgaCellWidth;

// A font of 2-row glyphs where every glyph's right column is set in row 0 and its left
// column in row 1, and 'B' has row 0 empty.
std::vector<std::uint8_t> Font() {
  std::vector<std::uint8_t> bitmap(256 * 2);
  for (int g = 0; g < 256; ++g) {
    bitmap[g * 2] = 0x01;
    bitmap[g * 2 + 1] = 0x80;
  }
  bitmap['B' * 2] = 0x00;
  return bitmap;
}

TEST(TextPreview, TheNinthColumnRepeatsTheEighthForTheLineDrawingCharactersOnly) {
  const std::vector<std::uint8_t> font = Font();
  struct Case {
    const char* name;
    std::string text;
    int cell_width;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {"EightDots", "AB", kNarrowCellWidth, {"       #        ", "#       #       "}},
      {"NineDotsBlank", "AB", kVgaCellWidth, {"       #          ", "#        #        "}},
      {"BeforeTheRange", "\xBF", kVgaCellWidth, {"       # ", "#        "}},
      {"FirstInTheRange", "\xC0", kVgaCellWidth, {"       ##", "#        "}},
      {"LastInTheRange", "\xDF", kVgaCellWidth, {"       ##", "#        "}},
      {"AfterTheRange", "\xE0", kVgaCellWidth, {"       # ", "#        "}},
      {"EightDotsHaveNoNinthColumn", "\xC4", kNarrowCellWidth, {"       #", "#       "}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(velkore::TextPixels(font, 2, c.text, c.cell_width), c.expected);
  }
}

TEST(TextPreview, ACharacterTheBitmapDoesNotHoldIsBlank) {
  const std::vector<std::uint8_t> font = Font();
  const std::span<const std::uint8_t> cut(font.data(), 'B' * 2);
  EXPECT_EQ(velkore::TextPixels(cut, 2, "AC", kNarrowCellWidth),
            (std::vector<std::string>{"       #        ", "#               "}));
}

// A font taken whole: 10-pixel glyphs of 1 row (two bytes a row) in its own order, found
// through the glyph a character shows; one without a glyph is blank.
TEST(TextPreview, AWideGlyphIsFoundByItsCharacterAndDrawnAtItsWidth) {
  // Glyph 0: the leftmost and rightmost pixels; glyph 1: the ninth and tenth.
  const std::vector<std::uint8_t> font = {0x80, 0x40, 0x00, 0xC0};
  const velkore::TextGlyphs glyphs{10, [](unsigned char c) {
                                     return c == 'A' ? 1 : c == 0xC4 ? 0 : -1;
                                   }};
  EXPECT_EQ(velkore::TextPixels(font, 1, "AZ", 10, glyphs),
            (std::vector<std::string>{"        ##          "}));
  // One column more, as VGA's cells, repeats the last for the line-drawing characters.
  EXPECT_EQ(velkore::TextPixels(font, 1, "\xC4", 11, glyphs),
            (std::vector<std::string>{"#        ##"}));
}

TEST(TextPreview, EachCellShowsTwoPixelRowsWithHalfAndFullBlocks) {
  // An odd last row takes the top halves.
  const std::vector<std::string> pixels = {"# # ", " ## ", "#  #"};
  EXPECT_EQ(velkore::HalfBlockRows(pixels),
            (std::vector<std::string>{"\xDF\xDC\xDB ", "\xDF  \xDF"}));
}

}  // namespace
