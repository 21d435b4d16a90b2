// The PCF reader and writer: a font written reads back the same; a file in the other byte
// and bit order, with compressed metrics and glyph boxes smaller than the cell, is placed
// on its baseline; files that lie about their tables are refused with the reason.
#include "pcf_font.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "foreign_bytes.h"

namespace velkore::fonts {
namespace {

using suite_test::AsBytes;
using suite_test::HostileFile;
using suite_test::HostileFileName;
using suite_test::Le32;

std::string Le16(int value) { return {static_cast<char>(value), static_cast<char>(value >> 8)}; }

// A PCF file of the given tables (type, body after the format word), each table in the
// least significant byte and bit order with 1-byte rows (format 0) unless `format` says.
std::string Pcf(const std::vector<std::pair<std::uint32_t, std::string>>& tables,
                std::uint32_t format = 0) {
  std::string file = std::string("\1fcp") + Le32(static_cast<std::uint32_t>(tables.size()));
  std::uint32_t offset = static_cast<std::uint32_t>(8 + 16 * tables.size());
  std::string bodies;
  for (const auto& [type, body] : tables) {
    const std::string table = Le32(format) + body;
    file += Le32(type) + Le32(format) + Le32(static_cast<std::uint32_t>(table.size())) + Le32(offset);
    offset += static_cast<std::uint32_t>(table.size());
    bodies += table;
  }
  return file + bodies;
}

// A font of cell 4x6 (ascent 4, descent 2) by its accelerators, and two glyphs whose
// boxes are smaller than the cell: a 2x2 box at (1, 1) above the baseline, and a 3x1
// bar just below it. Metrics compressed (each number + 80h); code points 41h and 42h.
std::vector<std::pair<std::uint32_t, std::string>> SmallPcfTables() {
  const std::string accelerators = std::string(8, '\0') + Le32(4) + Le32(2) + Le32(0) +
                                   std::string(24, '\0');
  // Compressed metrics: left, right, width, ascent, descent.
  std::string metrics = Le16(2);
  for (const int value : {1, 3, 4, 3, -1}) metrics += static_cast<char>(value + 0x80);
  for (const int value : {0, 3, 4, 0, 1}) metrics += static_cast<char>(value + 0x80);
  // Rows of 1 byte, leftmost pixel in bit 0.
  const std::string rows = std::string("\x03\x01") + "\x07";
  const std::string bitmaps = Le32(2) + Le32(0) + Le32(2) + Le32(3) + Le32(0) + Le32(0) + Le32(0) + rows;
  std::string encodings = Le16(0x41) + Le16(0x42) + Le16(0) + Le16(0) + Le16(0x41) + Le16(0) + Le16(1);
  return {{1 << 1, accelerators}, {1 << 2, metrics}, {1 << 3, bitmaps}, {1 << 5, encodings}};
}

std::string SmallPcf() { return Pcf(SmallPcfTables(), 0x100); }

TEST(PcfFontTest, PlacesGlyphBoxesOnTheBaselineOfTheCell) {
  const GlyphFontRead read = ReadPcfFont(AsBytes(SmallPcf()));
  ASSERT_TRUE(read.Succeeded()) << read.error;
  ASSERT_EQ(read.font.width, 4);
  ASSERT_EQ(read.font.height, 6);
  ASSERT_EQ(read.font.GlyphCount(), 2);
  EXPECT_EQ(read.font.codes[0].singles, std::vector<char32_t>{0x41});
  EXPECT_EQ(read.font.codes[1].singles, std::vector<char32_t>{0x42});
  const auto drawn = [&](int glyph) {
    std::string picture;
    for (int y = 0; y < 6; ++y) {
      for (int x = 0; x < 4; ++x) picture += read.font.Pixel(glyph, x, y) ? '#' : '.';
      picture += '\n';
    }
    return picture;
  };
  // The box's top row at 3 rows above the baseline (row 1 of the cell).
  EXPECT_EQ(drawn(0), "....\n.##.\n.#..\n....\n....\n....\n");
  EXPECT_EQ(drawn(1), "....\n....\n....\n....\n###.\n....\n");
}

TEST(PcfFontTest, WrittenFontReadsBackTheSame) {
  GlyphFont font;
  font.width = 12;
  font.height = 20;
  font.bitmap.resize(3 * font.GlyphBytes());
  for (std::size_t i = 0; i < font.bitmap.size(); ++i) font.bitmap[i] = std::uint8_t(i * 29 + 3);
  for (int glyph = 0; glyph < 3; ++glyph) {
    for (int y = 0; y < font.height; ++y) font.Glyph(glyph)[y * 2 + 1] &= 0xF0;  // within the width
  }
  font.codes = {{{0x2603, 0x41}, {}}, {{0x20}, {}}, {{}, {}}};
  const GlyphFontRead read = ReadPcfFont(AsBytes(WritePcfFont(font, "test")));
  ASSERT_TRUE(read.Succeeded()) << read.error;
  EXPECT_EQ(read.font.width, font.width);
  EXPECT_EQ(read.font.height, font.height);
  EXPECT_EQ(read.font.bitmap, font.bitmap);
  // The encodings are read in code point order.
  EXPECT_EQ(read.font.codes[0].singles, (std::vector<char32_t>{0x41, 0x2603}));
  EXPECT_EQ(read.font.codes[1].singles, std::vector<char32_t>{0x20});
  EXPECT_TRUE(read.font.codes[2].Empty());
  EXPECT_EQ(PcfLeftOutCodes(font), "");
}

TEST(PcfFontTest, SaysWhatItLeavesOut) {
  GlyphFont font;
  font.width = 8;
  font.height = 8;
  font.bitmap.resize(3 * font.GlyphBytes());
  font.codes = {{{0x1F600}, {}}, {{0x41}, {}}, {{0x41}, {U"A\u030A"}}};
  EXPECT_EQ(PcfLeftOutCodes(font),
            "a PCF font keeps a code point up to U+FFFF for one glyph and no sequences; 2 glyphs "
            "lost some of their Unicode");
}

class HostilePcfTest : public testing::TestWithParam<HostileFile> {};

TEST_P(HostilePcfTest, IsRefusedWithItsReason) {
  const GlyphFontRead read = ReadPcfFont(AsBytes(GetParam().bytes));
  EXPECT_EQ(read.error, GetParam().error);
  EXPECT_EQ(read.font.GlyphCount(), 0);
}

// The small font with one table's body replaced.
std::string SmallPcfWith(std::size_t table, const std::string& body) {
  auto tables = SmallPcfTables();
  tables[table].second = body;
  return Pcf(tables, 0x100);
}

INSTANTIATE_TEST_SUITE_P(
    Files, HostilePcfTest,
    testing::Values(
        HostileFile{"empty", "", "Not a PCF font."},
        HostileFile{"other_magic", "STARTFONT 2.1\n", "Not a PCF font."},
        HostileFile{"many_tables", "\1fcp" + Le32(1000), "The PCF font says it has 1000 tables."},
        HostileFile{"contents_cut", SmallPcf().substr(0, 20), "The PCF font's table of contents is cut short."},
        HostileFile{"table_beyond_end", SmallPcf().substr(0, SmallPcf().size() - 1),
                    "A table of the PCF font lies beyond the end of the file."},
        HostileFile{"no_bitmaps", Pcf({{1 << 2, Le16(0)}, {1 << 5, ""}}, 0x100),
                    "The PCF font has no bitmaps table."},
        HostileFile{"metrics_cut", SmallPcfWith(1, Le16(2) + "\x80"),
                    "The PCF font's metrics table is cut short."},
        HostileFile{"too_many_glyphs", SmallPcfWith(1, Le16(513) + std::string(513 * 5, '\x81')),
                    "The font has 513 glyphs; a font takes 1 to 512."},
        HostileFile{"bitmaps_miscounted", SmallPcfWith(2, Le32(3)),
                    "The PCF font has 3 bitmaps for 2 glyphs."},
        HostileFile{"glyph_beyond_bitmaps",
                    SmallPcfWith(2, Le32(2) + Le32(0) + Le32(2) + Le32(1) + Le32(0) + Le32(0) + Le32(0) + "\x03"),
                    "A glyph of the PCF font lies beyond its bitmaps."},
        HostileFile{"encoding_of_no_glyph",
                    SmallPcfWith(3, Le16(0x41) + Le16(0x41) + Le16(0) + Le16(0) + Le16(0) + Le16(7)),
                    "The PCF font encodes glyph 7 of 2."}),
    HostileFileName);

}  // namespace
}  // namespace velkore::fonts
