// The PSF reader and writer on fonts built byte by byte: the Unicode table's mapping into
// code page 437 order, and headers that lie about what follows them.
#include "psf_font.h"

#include <gtest/gtest.h>

#include <string>

#include "foreign_bytes.h"

namespace velkore::fonts {
namespace {

using suite_test::AsBytes;
using suite_test::ConsoleCp437Bitmap;
using suite_test::ConsoleGlyphOf;
using suite_test::ConsolePsf;
using suite_test::HostileFile;
using suite_test::HostileFileName;
using suite_test::Le32;

// A PSF2 file: the header fields in order after the magic and version 0.
std::string Psf2(std::uint32_t header_size, std::uint32_t flags, std::uint32_t count,
                 std::uint32_t glyph_bytes, std::uint32_t height, std::uint32_t width,
                 const std::string& rest) {
  std::string file = "\x72\xb5\x4a\x86" + Le32(0) + Le32(header_size) + Le32(flags) + Le32(count) +
                     Le32(glyph_bytes) + Le32(height) + Le32(width);
  return file + rest;
}

// Glyphs of `height` rows, glyph g's rows all g + 1, so that only a blank is empty.
std::string NumberedGlyphs(int height, int count = 256) {
  std::string glyphs;
  for (int g = 0; g < count; ++g) glyphs += std::string(height, static_cast<char>(g + 1));
  return glyphs;
}

// A Unicode table of one entry per glyph, each entry the given bytes and the end mark.
std::string Psf2Table(const std::vector<std::string>& entries) {
  std::string table;
  for (const std::string& entry : entries) table += entry + '\xFF';
  return table;
}

class HostilePsfTest : public testing::TestWithParam<HostileFile> {};

TEST_P(HostilePsfTest, IsRefusedWithItsReason) {
  const ForeignRead read = ReadPsf(AsBytes(GetParam().bytes));
  EXPECT_EQ(read.error, GetParam().error);
  EXPECT_TRUE(read.font.bitmap.empty());
}

const std::string kGlyphs8x16 = NumberedGlyphs(16);

INSTANTIATE_TEST_SUITE_P(
    Headers, HostilePsfTest,
    testing::Values(
        HostileFile{"not_psf", "VELK-FONT", "Not a PSF font."},
        HostileFile{"psf1_header_cut", "\x36\x04\x00", "The PSF1 header is cut short."},
        HostileFile{"psf1_unknown_mode", std::string("\x36\x04\x08\x10", 4) + kGlyphs8x16,
                    "The PSF1 header's mode 08h is not one the format has."},
        HostileFile{"psf1_height_0", std::string("\x36\x04\x00\x00", 4),
                    "The glyphs are 0 rows high; a font file takes 1 to 32."},
        HostileFile{"psf1_height_33", std::string("\x36\x04\x00\x21", 4) + NumberedGlyphs(33),
                    "The glyphs are 33 rows high; a font file takes 1 to 32."},
        HostileFile{"psf1_512_glyphs_promised_256_given",
                    std::string("\x36\x04\x01\x10", 4) + kGlyphs8x16,
                    "The header promises 512 glyphs of 16 bytes; the file ends before them."},
        HostileFile{"psf1_table_promised_missing", std::string("\x36\x04\x02\x10", 4) + kGlyphs8x16,
                    "The Unicode table ends inside the entry of glyph 0 of 256."},
        HostileFile{
            "psf1_table_cut_inside_an_entry",
            std::string("\x36\x04\x02\x10", 4) + kGlyphs8x16 + std::string("\x41\x00\x42", 3),
            "The Unicode table ends inside the entry of glyph 0 of 256."},
        HostileFile{"psf2_header_cut", Psf2(32, 0, 256, 16, 16, 8, "").substr(0, 31),
                    "The PSF2 header is cut short."},
        HostileFile{"psf2_version_1",
                    Psf2(32, 0, 256, 16, 16, 8, kGlyphs8x16).replace(4, 1, "\x01"),
                    "PSF2 version 1 is unknown."},
        HostileFile{"psf2_header_shorter_than_itself", Psf2(16, 0, 256, 16, 16, 8, kGlyphs8x16),
                    "The PSF2 header says it is 16 bytes long; it takes 32."},
        HostileFile{"psf2_glyph_size_not_the_glyphs", Psf2(32, 0, 256, 15, 16, 8, kGlyphs8x16),
                    "The PSF2 header's glyph size of 15 bytes does not fit its 8x16 glyphs."},
        HostileFile{
            "psf2_glyph_size_wrapping_32_bits", Psf2(32, 0, 256, 0, 0x80000000u, 16, kGlyphs8x16),
            "The PSF2 header's glyph size of 0 bytes does not fit its 16x2147483648 glyphs."},
        HostileFile{"psf2_width_9", Psf2(32, 0, 256, 32, 16, 9, NumberedGlyphs(32)),
                    "The glyphs are 9 pixels wide; a font file holds 8."},
        HostileFile{"psf2_width_0", Psf2(32, 0, 256, 0, 16, 0, ""),
                    "The glyphs are 0 pixels wide; a font file holds 8."},
        HostileFile{"psf2_no_glyphs", Psf2(32, 0, 0, 16, 16, 8, ""), "The font has no glyphs."},
        HostileFile{
            "psf2_glyph_count_lies", Psf2(32, 0, 0xFFFFFFFFu, 16, 16, 8, kGlyphs8x16),
            "The header promises 4294967295 glyphs of 16 bytes; the file ends before them."},
        HostileFile{"psf2_header_size_past_the_end",
                    Psf2(0xFFFFFFF0u, 0, 256, 16, 16, 8, kGlyphs8x16),
                    "The header promises 256 glyphs of 16 bytes; the file ends before them."},
        HostileFile{"psf2_glyphs_one_byte_short",
                    Psf2(32, 0, 256, 16, 16, 8, kGlyphs8x16.substr(1)),
                    "The header promises 256 glyphs of 16 bytes; the file ends before them."},
        HostileFile{"psf2_table_stops_early",
                    Psf2(32, 1, 256, 16, 16, 8, kGlyphs8x16 + Psf2Table({"A", "B"})),
                    "The Unicode table ends inside the entry of glyph 2 of 256."}),
    HostileFileName);

// The 8x16 bitmap of glyph `code` of a read font.
std::string GlyphOf(const ForeignRead& read, int code) {
  return std::string(read.font.bitmap.begin() + code * 16,
                     read.font.bitmap.begin() + code * 16 + 16);
}

TEST(PsfReadTest, TableMapsGlyphsIntoCodePageOrder) {
  std::vector<std::string> entries(256, "");
  entries[0] = "\xE2\x98\xBA";  // U+263A, the face of 01h
  entries[1] = "\x01";          // a control character is no glyph's
  entries[2] =
      "\xC3\xA9\xFE"
      "e\xCC\x81";   // é (82h), then e + acute as a sequence
  entries[3] = "B";  // the first glyph of B wins
  entries[4] = "B";
  entries[5] = "\xC3";  // cut by the end mark: nothing, no drift
  entries[6] = "C";
  const ForeignRead read =
      ReadPsf(AsBytes(Psf2(32, 1, 256, 16, 16, 8, kGlyphs8x16 + Psf2Table(entries))));
  ASSERT_TRUE(read.Succeeded()) << read.error;
  EXPECT_EQ(GlyphOf(read, 0x01), std::string(16, '\x01'));
  EXPECT_EQ(GlyphOf(read, 0x82), std::string(16, '\x03'));
  EXPECT_EQ(GlyphOf(read, 'e'), std::string(16, '\x00'));
  EXPECT_EQ(GlyphOf(read, 'B'), std::string(16, '\x04'));
  EXPECT_EQ(GlyphOf(read, 'C'), std::string(16, '\x07'));
  ASSERT_EQ(read.notices.size(), 1u);
  EXPECT_TRUE(
      read.notices[0].starts_with("no glyph for 251 code page 437 characters, left blank: 02h 03h"))
      << read.notices[0];
}

TEST(PsfReadTest, Psf1TableIsTwoBytesACharacter) {
  std::string table;
  for (int g = 0; g < 256; ++g) {
    // Glyph g shows the light shade (B0h) when it is glyph 5, else nothing.
    if (g == 5) table += std::string("\x91\x25", 2);
    table += std::string("\xFF\xFF", 2);
  }
  const ForeignRead read =
      ReadPsf(AsBytes(std::string("\x36\x04\x02\x10", 4) + kGlyphs8x16 + table));
  ASSERT_TRUE(read.Succeeded()) << read.error;
  EXPECT_EQ(GlyphOf(read, 0xB0), std::string(16, '\x06'));
}

TEST(PsfReadTest, WithoutTableTheFirst256GlyphsAreTakenInOrder) {
  const ForeignRead read =
      ReadPsf(AsBytes(std::string("\x36\x04\x01\x10", 4) + NumberedGlyphs(16, 512)));
  ASSERT_TRUE(read.Succeeded()) << read.error;
  for (int code : {0, 1, 0x41, 0xFF}) {
    EXPECT_EQ(GlyphOf(read, code), std::string(16, static_cast<char>(code + 1)));
  }
  EXPECT_EQ(read.notices, std::vector<std::string>{
                              "the font has no Unicode table: glyphs 256 to 511 are dropped"});
}

TEST(PsfReadTest, NarrowGlyphsAreLeftAlignedWithTheirPaddingBitsCleared) {
  const ForeignRead read =
      ReadPsf(AsBytes(Psf2(32, 0, 256, 12, 12, 6, std::string(256 * 12, '\xFF'))));
  ASSERT_TRUE(read.Succeeded()) << read.error;
  EXPECT_EQ(read.font.header.height, 12);
  EXPECT_EQ(read.font.bitmap, std::vector<std::uint8_t>(256 * 12, 0xFC));
}

TEST(PsfReadTest, ReadsTheGlyphsWhereTheHeaderSizeSays) {
  const std::string padding(8, '\xEE');
  const ForeignRead read = ReadPsf(AsBytes(Psf2(40, 0, 256, 16, 16, 8, padding + kGlyphs8x16)));
  ASSERT_TRUE(read.Succeeded()) << read.error;
  EXPECT_EQ(GlyphOf(read, 0x41), std::string(16, '\x42'));
}

FontFileParts NumberedFont(int height) {
  FontFileParts font;
  font.header = {8, height};
  const std::string glyphs = NumberedGlyphs(height);
  font.bitmap.assign(glyphs.begin(), glyphs.end());
  return font;
}

TEST(PsfWriteTest, Psf2HeaderDescribesTheGlyphsAndTheTable) {
  const std::string psf = WritePsf(NumberedFont(14), PsfVersion::kPsf2);
  EXPECT_EQ(psf.substr(0, 32), Psf2(32, 1, 256, 14, 14, 8, ""));
  EXPECT_EQ(psf.substr(32, 256 * 14), NumberedGlyphs(14));
  // Entries: glyph 0 U+0000, glyph 1 the face, ... each ended by FFh.
  EXPECT_EQ(psf.substr(32 + 256 * 14, 6), std::string("\x00\xFF\xE2\x98\xBA\xFF", 6));
  EXPECT_EQ(psf.back(), '\xFF');
}

TEST(PsfWriteTest, Psf1CarriesItsTableInTwoByteCharacters) {
  const std::string psf = WritePsf(NumberedFont(8), PsfVersion::kPsf1);
  EXPECT_EQ(psf.substr(0, 4), std::string("\x36\x04\x02\x08", 4));
  EXPECT_EQ(psf.size(), 4 + 256 * 8 + 256 * 4u);
  EXPECT_EQ(psf.substr(4 + 256 * 8, 8), std::string("\x00\x00\xFF\xFF\x3A\x26\xFF\xFF", 8));
}

TEST(PsfWriteTest, BothVersionsReadBackGlyphForGlyph) {
  for (const PsfVersion version : {PsfVersion::kPsf1, PsfVersion::kPsf2}) {
    const FontFileParts font = NumberedFont(16);
    const ForeignRead read = ReadPsf(AsBytes(WritePsf(font, version)));
    ASSERT_TRUE(read.Succeeded()) << read.error;
    EXPECT_EQ(read.font.bitmap, font.bitmap);
    EXPECT_TRUE(read.notices.empty());
  }
}

// A console font read with its source, and the font as read, to edit.
struct ReadConsoleFont {
  PsfSource source;
  FontFileParts font;
};
ReadConsoleFont ReadWithSource(const std::string& file) {
  ReadConsoleFont read;
  ForeignRead foreign = ReadPsf(AsBytes(file), &read.source);
  EXPECT_TRUE(foreign.Succeeded()) << foreign.error;
  read.font = std::move(foreign.font);
  return read;
}

// Glyph `glyph` of a console font file of `height` rows, given new rows.
std::string WithGlyph(std::string file, bool psf2, int height, int glyph, const std::string& rows) {
  return file.replace((psf2 ? 32 : 4) + glyph * height, height, rows);
}

// Each version, with 512 glyphs and its table: the file comes back byte for byte, but for
// the glyphs changed, each where it came from. "B" shares its glyph with sharp s, which
// comes later: left as it was, it does not undo the change of "B".
TEST(PsfLayoutTest, ChangedGlyphsGoBackWhereTheyCameFromAndNothingElseChanges) {
  for (const bool psf2 : {true, false}) {
    SCOPED_TRACE(psf2 ? "PSF2" : "PSF1");
    const std::string file = ConsolePsf(psf2, 14);
    ReadConsoleFont read = ReadWithSource(file);
    EXPECT_EQ(std::string(read.font.bitmap.begin(), read.font.bitmap.end()),
              ConsoleCp437Bitmap(14));
    std::vector<std::string> notices;
    EXPECT_EQ(WritePsfInLayout(read.source, read.font, notices), file);
    EXPECT_TRUE(notices.empty());

    const std::string a(14, '\x81'), b(14, '\x42');
    std::copy(a.begin(), a.end(), read.font.bitmap.begin() + 'A' * 14);
    std::copy(b.begin(), b.end(), read.font.bitmap.begin() + 'B' * 14);
    const std::string expected = WithGlyph(WithGlyph(file, psf2, 14, ConsoleGlyphOf('A'), a), psf2,
                                           14, ConsoleGlyphOf('B'), b);
    EXPECT_EQ(WritePsfInLayout(read.source, read.font, notices), expected);
    EXPECT_TRUE(notices.empty());
  }
}

// What has no place in the layout is left out and named: a drawing on a code no glyph
// gave, and in a font 6 pixels wide the pixels right of that, whose padding bits stay.
TEST(PsfLayoutTest, WhatTheLayoutCannotHoldIsNamed) {
  ReadConsoleFont console = ReadWithSource(ConsolePsf(true, 16));
  console.font.bitmap[0xB0 * 16 + 3] = 0x55;
  std::vector<std::string> notices;
  EXPECT_EQ(WritePsfInLayout(console.source, console.font, notices), console.source.file);
  EXPECT_EQ(notices,
            std::vector<std::string>{
                "the font has no glyph of its own for B0h: what was drawn there is left out"});

  // Every row byte FFh: the glyphs read FCh, the two padding bits set.
  const std::string narrow = Psf2(32, 0, 256, 12, 12, 6, std::string(256 * 12, '\xFF'));
  ReadConsoleFont read = ReadWithSource(narrow);
  read.font.bitmap['A' * 12] = 0x7C;  // the first pixel cleared
  read.font.bitmap['B' * 12] = 0xFE;  // a pixel right of the sixth
  notices.clear();
  std::string expected = narrow;
  expected[32 + 'A' * 12] = '\x7F';
  EXPECT_EQ(WritePsfInLayout(read.source, read.font, notices), expected);
  EXPECT_EQ(notices,
            std::vector<std::string>{
                "the font's glyphs are 6 pixels wide: pixels right of that are left out in 42h"});
}

TEST(PsfLayoutTest, AFontOfAnotherHeightIsWrittenAfreshInTheSourcesVersion) {
  const ReadConsoleFont read = ReadWithSource(ConsolePsf(false, 16));
  const FontFileParts eight = NumberedFont(8);
  std::vector<std::string> notices;
  EXPECT_EQ(WritePsfInLayout(read.source, eight, notices), WritePsf(eight, PsfVersion::kPsf1));
  EXPECT_EQ(notices,
            std::vector<std::string>{
                "the glyphs are no longer 16 rows high: the font is written afresh, 256 glyphs "
                "and their table"});
}

}  // namespace
}  // namespace velkore::fonts
