// Codes typed in hexadecimal, and the clipboard that carries a range of glyphs between
// fonts of the same or another height.
#include "glyph_range.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

using velkore::CodeRange;
using velkore::GlyphClipboard;

// Each case gives the text, whether it reads, and the code it must give. With no limit passed,
// "100" is refused, so the highest code accepted by default is FFh.
TEST(GlyphRange, CodesAreReadInHexadecimalInTheirUsualForms) {
  struct Case {
    const char* text;
    bool read;
    int code;
  };
  const Case cases[] = {
      {"41", true, 0x41},   {"41h", true, 0x41}, {"0x41", true, 0x41}, {"$41", true, 0x41},
      {" fF ", true, 0xFF}, {"0", true, 0},      {"7", true, 7},       {"", false, 0},
      {"100", false, 0},    {"G1", false, 0},    {"0x", false, 0},     {"-1", false, 0},
      {"4 1", false, 0},
  };
  for (const Case& c : cases) {
    // The code starts at -1 and is checked only when the text reads, so nothing is asserted about
    // it after a refusal.
    int code = -1;
    EXPECT_EQ(velkore::ParseCode(c.text, code), c.read) << '"' << c.text << '"';
    if (c.read) {
      EXPECT_EQ(code, c.code) << '"' << c.text << '"';
    }
  }
  // A font of 512 glyphs takes three digits, up to its last glyph.
  int code = -1;
  // The third argument raises the highest code accepted: 1FFh reads, 200h is refused.
  EXPECT_TRUE(velkore::ParseCode("1fF", code, 0x1FF));
  EXPECT_EQ(code, 0x1FF);
  EXPECT_FALSE(velkore::ParseCode("200", code, 0x1FF));
  // Codes are written in uppercase hexadecimal with an h and at least two digits, and a range of
  // one code is written as that code alone.
  EXPECT_EQ(velkore::RangeText({0xF0, 0x105}).View(), "F0h-105h");
  EXPECT_EQ(velkore::RangeText({0x41, 0x5A}).View(), "41h-5Ah");
  EXPECT_EQ(velkore::RangeText({0x0A, 0x0A}).View(), "0Ah");
}

// 256 glyphs of `height` rows, each row telling its glyph and row apart.
std::vector<std::uint8_t> Bitmap(int height) {
  std::vector<std::uint8_t> bitmap(256 * height);
  for (int g = 0; g < 256; ++g)
    for (int r = 0; r < height; ++r)
      bitmap[g * height + r] = static_cast<std::uint8_t>(g * 3 + r * 17 + 1);
  return bitmap;
}

std::vector<std::uint8_t> Pasted(const GlyphClipboard& clipboard, int at, int code, int height) {
  // Rows start at EEh, so a row the paste leaves unwritten shows up instead of matching a zero
  // pad.
  std::vector<std::uint8_t> rows(height, 0xEE);
  clipboard.PasteInto(at, code, rows);
  return rows;
}

std::vector<std::uint8_t> GlyphOf(const std::vector<std::uint8_t>& bitmap, int code, int height) {
  return {bitmap.begin() + code * height, bitmap.begin() + (code + 1) * height};
}

TEST(GlyphRange, AGlyphPastesWhereItsPlaceInTheRangeFallsFromTheCodeChosen) {
  const std::vector<std::uint8_t> font = Bitmap(8);
  GlyphClipboard clipboard;
  EXPECT_TRUE(clipboard.Empty());
  clipboard.Copy(font.data(), static_cast<std::uint32_t>(font.size()), 8, {0x41, 0x43});
  EXPECT_EQ(clipboard.Source(), (CodeRange{0x41, 0x43}));
  // The glyph pasted is picked by its distance from `at`: pasting at 61h, code 62h is offset 1 and
  // gets glyph 42h.
  for (const int at : {0x41, 0x61}) {
    for (int i = 0; i < 3; ++i)
      EXPECT_EQ(Pasted(clipboard, at, at + i, 8), GlyphOf(font, 0x41 + i, 8)) << at;
  }
}

TEST(GlyphRange, GlyphsPastedIntoAnotherHeightAreCutOrPaddedWithEmptyRows) {
  const std::vector<std::uint8_t> font = Bitmap(8);
  GlyphClipboard clipboard;
  clipboard.Copy(font.data(), static_cast<std::uint32_t>(font.size()), 8, {0x10, 0x10});
  std::vector<std::uint8_t> taller = GlyphOf(font, 0x10, 8);
  // An 8-row glyph in a 10-row font gets two zero rows below; in 6 rows, only its first 6 rows are
  // kept.
  taller.resize(10, 0);
  EXPECT_EQ(Pasted(clipboard, 0x10, 0x10, 10), taller);
  EXPECT_EQ(Pasted(clipboard, 0x10, 0x10, 6),
            std::vector<std::uint8_t>(font.begin() + 0x10 * 8, font.begin() + 0x10 * 8 + 6));
}

TEST(GlyphRange, APasteStopsAtTheLastCharacterAndCountsWhatItLeftOut) {
  const std::vector<std::uint8_t> font = Bitmap(4);
  GlyphClipboard clipboard;
  clipboard.Copy(font.data(), static_cast<std::uint32_t>(font.size()), 4, {0x20, 0x2F});
  struct Case {
    int at;
    CodeRange target;
    int dropped;
  };
  // The copy holds 16 glyphs. At F8h only F8h-FFh fit, so 16 - 8 = 8 are dropped; at FFh one fits
  // and 15 are dropped.
  const Case cases[] = {{0x20, {0x20, 0x2F}, 0},
                        {0xF0, {0xF0, 0xFF}, 0},
                        {0xF8, {0xF8, 0xFF}, 8},
                        {0xFF, {0xFF, 0xFF}, 15}};
  for (const Case& c : cases) {
    int dropped = -1;
    EXPECT_EQ(clipboard.PasteTarget(c.at, dropped), c.target) << c.at;
    EXPECT_EQ(dropped, c.dropped) << c.at;
  }
}

// A bitmap shorter than 256 glyphs (a file cut short) gives empty glyphs past its end.
TEST(GlyphRange, GlyphsPastTheBitmapCopyEmpty) {
  const std::vector<std::uint8_t> font = Bitmap(2);
  GlyphClipboard clipboard;
  // 2 * 42h = 132 bytes hold glyphs 00h-41h only, so 42h and 43h lie beyond the bitmap.
  clipboard.Copy(font.data(), 2 * 0x42, 2, {0x40, 0x43});
  EXPECT_EQ(Pasted(clipboard, 0x40, 0x41, 2), GlyphOf(font, 0x41, 2));
  EXPECT_EQ(Pasted(clipboard, 0x40, 0x42, 2), std::vector<std::uint8_t>(2, 0));
}

}  // namespace
