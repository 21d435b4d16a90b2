// The .hex reader and writer: lines that break the format are refused with their reason,
// mixed widths share a 16-pixel cell, a drawing under several code points is one glyph,
// and what is written is read back to the same font.
#include "hex_font.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>

#include "foreign_bytes.h"

namespace velkore::fonts {
namespace {

using suite_test::AsBytes;
using suite_test::HostileFile;
using suite_test::HostileFileName;

// A code point, a colon, then 32 hex digits: 16 one-byte rows, so an 8x16 glyph.
const std::string kNarrowA = "0041:0000000018242442427E424242420000";
// A box: rows 1 and 14 full, the rows between their two edges.
const std::string kWideBox = "2610:0000FFFF" + [] {
  std::string rows;
  for (int i = 0; i < 12; ++i) rows += "8001";
  return rows;
}() + "FFFF0000";

class HostileHexTest : public testing::TestWithParam<HostileFile> {};

TEST_P(HostileHexTest, IsRefusedWithItsReason) {
  // Each hostile file must give exactly its message and leave no glyphs.
  const GlyphFontRead read = ReadHexFont(AsBytes(GetParam().bytes));
  EXPECT_EQ(read.error, GetParam().error);
  EXPECT_EQ(read.font.GlyphCount(), 0);
}

// 513 different drawings: one more than a font holds.
std::string TooManyGlyphs() {
  // Each line's glyph starts with its own index as four hex digits, so all drawings differ and
  // none merge. For example, i = 5 gives "0105:0005" followed by 28 zeros.
  std::string file;
  for (int i = 0; i < kMaxFontGlyphs + 1; ++i) {
    char line[48];
    std::snprintf(line, sizeof line, "%04X:%04X%s\n", 0x100 + i, i, std::string(28, '0').c_str());
    file += line;
  }
  return file;
}

INSTANTIATE_TEST_SUITE_P(
    Files, HostileHexTest,
    testing::Values(
        HostileFile{"empty", "", "The file has no glyph lines."},
        HostileFile{"blank_lines_only", "\n\r\n\n", "The file has no glyph lines."},
        HostileFile{"no_colon", kNarrowA + "\n0042", "Line 2 has no colon between code point and glyph."},
        HostileFile{"short_code", "041:" + kNarrowA.substr(5),
                    "Line 1 has a code point of other than 4 to 6 digits."},
        HostileFile{"long_code", "0000041:" + kNarrowA.substr(5),
                    "Line 1 has a code point of other than 4 to 6 digits."},
        HostileFile{"code_not_hex", "00G1:" + kNarrowA.substr(5),
                    "Line 1 has a code point that is not hexadecimal."},
        HostileFile{"beyond_unicode", "110000:" + kNarrowA.substr(5),
                    "Line 1 has a code point beyond U+10FFFF."},
        HostileFile{"cut_glyph", "0041:0000",
                    "Line 1 has 4 digits of glyph; 32 (8x16) or 64 (16x16) are read."},
        HostileFile{"glyph_not_hex", "0041:" + std::string(31, '0') + "x",
                    "Line 1 has a glyph digit that is not hexadecimal."},
        HostileFile{"too_many_glyphs", TooManyGlyphs(),
                    "The font has 513 glyphs; a font takes 1 to 512."}),
    HostileFileName);

TEST(HexFontTest, MixedWidthsShareASixteenPixelCell) {
  // A CRLF line ending is accepted. The 16-wide glyph makes the whole font 16 wide, and the 8-wide
  // glyph sits in the left byte of each 2-byte row.
  const GlyphFontRead read = ReadHexFont(AsBytes(kNarrowA + "\r\n" + kWideBox + "\n"));
  ASSERT_TRUE(read.Succeeded()) << read.error;
  ASSERT_EQ(read.font.width, 16);
  ASSERT_EQ(read.font.GlyphCount(), 2);
  EXPECT_EQ(read.font.codes[0].singles, std::vector<char32_t>{0x41});
  // The narrow glyph's row 4 (18h) in the left half, the right half blank.
  EXPECT_EQ(read.font.Glyph(0)[4 * 2], 0x18);
  EXPECT_EQ(read.font.Glyph(0)[4 * 2 + 1], 0x00);
  // The box has ink at both ends of row 1, columns 0 and 15.
  EXPECT_TRUE(read.font.Pixel(1, 0, 1) && read.font.Pixel(1, 15, 1));
}

TEST(HexFontTest, ADrawingUnderSeveralCodePointsIsOneGlyph) {
  // substr(4) keeps the colon and the glyph digits, so one drawing appears under U+0041, U+0391
  // and six-digit U+10FFFF.
  const std::string file = kNarrowA + "\n0391" + kNarrowA.substr(4) + "\n10FFFF" + kNarrowA.substr(4) + "\n";
  const GlyphFontRead read = ReadHexFont(AsBytes(file));
  ASSERT_TRUE(read.Succeeded()) << read.error;
  ASSERT_EQ(read.font.GlyphCount(), 1);
  EXPECT_EQ(read.font.codes[0].singles, (std::vector<char32_t>{0x41, 0x391, 0x10FFFF}));
  // Written back, it is a line for each code point again, in code point order.
  EXPECT_EQ(WriteHexFont(read.font), file);
}

TEST(HexFontTest, WrittenFontReadsBackTheSame) {
  GlyphFont font;
  font.width = 16;
  font.height = kHexHeight;
  font.bitmap.resize(3 * font.GlyphBytes());
  for (std::size_t i = 0; i < font.bitmap.size(); ++i) font.bitmap[i] = std::uint8_t(i * 37 + 5);
  // The code points are given out of order so the read-back shows the reordering.
  font.codes = {{{0x2603}, {}}, {{0x20}, {}}, {{0x1F600}, {}}};
  const GlyphFontRead read = ReadHexFont(AsBytes(WriteHexFont(font)));
  ASSERT_TRUE(read.Succeeded()) << read.error;
  // In code point order: the space's glyph first.
  ASSERT_EQ(read.font.GlyphCount(), 3);
  // Each pair maps an original glyph index to its index after reading: 0x20 moves from 1 to 0,
  // 0x2603 from 0 to 1, and 0x1F600 stays at 2.
  for (const auto& [was, is] : {std::pair{1, 0}, {0, 1}, {2, 2}}) {
    EXPECT_EQ(read.font.codes[is], font.codes[was]);
    EXPECT_TRUE(std::equal(font.Glyph(was), font.Glyph(was) + font.GlyphBytes(), read.font.Glyph(is)));
  }
}

struct Refusal {
  int width, height;
  bool refused;
};

class HexRefusalTest : public testing::TestWithParam<Refusal> {};

TEST_P(HexRefusalTest, HoldsEightOrSixteenBySixteen) {
  GlyphFont font;
  font.width = GetParam().width;
  font.height = GetParam().height;
  // A non-empty reason means refused. Only 8x16 and 16x16 get none.
  EXPECT_EQ(!HexRefusal(font).empty(), GetParam().refused);
}

INSTANTIATE_TEST_SUITE_P(Sizes, HexRefusalTest,
                         testing::Values(Refusal{8, 16, false}, Refusal{16, 16, false},
                                         Refusal{9, 16, true}, Refusal{8, 14, true},
                                         Refusal{32, 16, true}));

TEST(HexFontTest, SaysWhatItLeavesOut) {
  GlyphFont font;
  font.width = 8;
  font.height = kHexHeight;
  font.bitmap.resize(2 * font.GlyphBytes());
  // Glyph 0 has only a sequence and so no code point, and its sequence is lost; each count in the
  // message is 1.
  font.codes = {{{}, {U"A\u030A"}}, {{0x41}, {}}};
  EXPECT_EQ(HexLeftOutCodes(font),
            "a .hex font has no place for 1 glyphs without a code point and 1 character "
            "sequences; left out");
  // When every glyph has exactly one code point and no sequence, nothing is left out and the
  // message is empty.
  font.codes = {{{0x42}, {}}, {{0x41}, {}}};
  EXPECT_EQ(HexLeftOutCodes(font), "");
}

}  // namespace
}  // namespace velkore::fonts
