// The BDF reader and writer: glyph boxes placed on the baseline, the two encodings,
// metadata through comments and properties, and files that lie or break off.
#include "bdf_font.h"

#include <gtest/gtest.h>

#include <string>

#include "foreign_bytes.h"

namespace velkore::fonts {
namespace {

using suite_test::AsBytes;
using suite_test::HostileFile;
using suite_test::HostileFileName;

// An 8x16 font (ascent 12) with the given header lines after FONTBOUNDINGBOX and the
// given glyph records; CHARS counts the records unless `chars` says otherwise.
std::string Bdf(const std::string& header, const std::vector<std::string>& glyphs, int chars = -1) {
  std::string file = "STARTFONT 2.1\nFONT -misc-test\nFONTBOUNDINGBOX 8 16 0 -4\n" + header;
  // A negative `chars` writes the real count of records. A non-negative one is written as given,
  // so a test can make CHARS disagree with the records.
  file += "CHARS " + std::to_string(chars < 0 ? glyphs.size() : chars) + "\n";
  for (const std::string& glyph : glyphs) file += glyph;
  return file + "ENDFONT\n";
}

// A glyph record with the box and the rows as written.
std::string Glyph(const std::string& encoding, const std::string& box, const std::string& rows) {
  return "STARTCHAR g\nENCODING " + encoding + "\nDWIDTH 8 0\nBBX " + box + "\nBITMAP\n" + rows +
         "ENDCHAR\n";
}

std::string FullGlyph(int encoding, char row) {
  std::string rows;
  // Each row is the hex digit written twice, so 'F' gives 0xFF and '1' gives 0x11. The 8x16 box,
  // sitting 4 rows below the baseline, covers the cell exactly.
  for (int i = 0; i < 16; ++i) rows += std::string(2, row) + "\n";
  return Glyph(std::to_string(encoding), "8 16 0 -4", rows);
}

std::vector<std::uint8_t> Rows(const ForeignRead& read, int code) {
  // There is one byte per row and 16 rows per glyph, so code 0x41 reads bytes 1040 to 1055. This
  // only fits fonts whose cell is 16 rows high.
  return {read.font.bitmap.begin() + code * 16, read.font.bitmap.begin() + code * 16 + 16};
}

class HostileBdfTest : public testing::TestWithParam<HostileFile> {};

TEST_P(HostileBdfTest, IsRefusedWithItsReason) {
  const ForeignRead read = ReadBdf(AsBytes(GetParam().bytes));
  EXPECT_EQ(read.error, GetParam().error);
  // A refused file yields no bitmap at all, not part of one.
  EXPECT_TRUE(read.font.bitmap.empty());
}

const std::string kGlyphA = FullGlyph(0x41, 'F');

INSTANTIATE_TEST_SUITE_P(
    Files, HostileBdfTest,
    testing::Values(
        HostileFile{"not_bdf", "VELK-FONT", "Not a BDF font."},
        HostileFile{"empty", "", "Not a BDF font."},
        HostileFile{"chars_count_lies", Bdf("", {kGlyphA}, 1000000),
                    "BDF line 27: CHARS says 1000000 glyphs; there are 1."},
        HostileFile{"properties_count_lies",
                    Bdf("STARTPROPERTIES 3\nFONT_ASCENT 12\nENDPROPERTIES\n", {kGlyphA}),
                    "BDF line 6: STARTPROPERTIES says 3 properties; there are 1."},
        HostileFile{"properties_never_end", "STARTFONT 2.1\nSTARTPROPERTIES 1\nFONT_ASCENT 12\n",
                    "BDF line 3: the properties have no ENDPROPERTIES."},
        HostileFile{"no_chars_line", "STARTFONT 2.1\nFONTBOUNDINGBOX 8 16 0 -4\nENDFONT\n",
                    "BDF line 3: the font ends before its CHARS line."},
        HostileFile{"cut_before_chars", "STARTFONT 2.1\nFONTBOUNDINGBOX 8 16 0 -4\n",
                    "BDF line 2: the file ends before its CHARS line."},
        HostileFile{"no_bounding_box", "STARTFONT 2.1\nCHARS 0\nENDFONT\n",
                    "BDF line 2: the font has no FONTBOUNDINGBOX."},
        HostileFile{"nine_pixels_wide",
                    "STARTFONT 2.1\nFONTBOUNDINGBOX 9 16 0 -4\nCHARS 0\nENDFONT\n",
                    "The glyphs are 9 pixels wide; a font file holds 8."},
        HostileFile{"forty_rows", "STARTFONT 2.1\nFONTBOUNDINGBOX 8 40 0 -4\nCHARS 0\nENDFONT\n",
                    "The glyphs are 40 rows high; a font file takes 1 to 32."},
        HostileFile{
            "box_not_numbers", "STARTFONT 2.1\nFONTBOUNDINGBOX 8 sixteen 0 -4\n",
            "BDF line 2: FONTBOUNDINGBOX takes four numbers, width and height not negative."},
        HostileFile{"number_beyond_any_glyph", Bdf("", {Glyph("65", "8 16 0 99999999999", "")}),
                    "BDF line 8: BBX takes four numbers, width and height not negative."},
        HostileFile{"negative_box", Bdf("", {Glyph("65", "-8 16 0 0", "")}),
                    "BDF line 8: BBX takes four numbers, width and height not negative."},
        HostileFile{"box_with_a_fifth_number", Bdf("", {Glyph("65", "8 16 0 0 1", "")}),
                    "BDF line 8: BBX takes four numbers, width and height not negative."},
        HostileFile{"encoding_not_a_number", Bdf("", {Glyph("A", "8 1 0 0", "FF\n")}),
                    "BDF line 6: ENCODING takes a number."},
        HostileFile{"ascent_not_a_number",
                    Bdf("STARTPROPERTIES 1\nFONT_ASCENT \"tall\"\nENDPROPERTIES\n", {kGlyphA}),
                    "BDF line 7: the property FONT_ASCENT is not a number."},
        HostileFile{"row_shorter_than_the_box", Bdf("", {Glyph("65", "16 1 0 0", "FF\n")}),
                    "BDF line 10: a bitmap row has fewer hexadecimal digits than its BBX's width "
                    "asks for, or is missing."},
        HostileFile{"row_not_hexadecimal", Bdf("", {Glyph("65", "8 1 0 0", "G0\n")}),
                    "BDF line 10: a bitmap row has fewer hexadecimal digits than its BBX's width "
                    "asks for, or is missing."},
        HostileFile{"more_rows_than_the_box", Bdf("", {Glyph("65", "8 1 0 0", "FF\nFF\n")}),
                    "BDF line 11: the glyph has more rows than its BBX says, or no ENDCHAR."},
        HostileFile{"glyph_without_endchar",
                    "STARTFONT 2.1\nFONTBOUNDINGBOX 8 16 0 -4\nCHARS 2\nSTARTCHAR a\nENCODING 65\n"
                    "STARTCHAR b\n",
                    "BDF line 6: a glyph has no ENDCHAR."},
        HostileFile{"cut_inside_a_glyph",
                    "STARTFONT 2.1\nFONTBOUNDINGBOX 8 16 0 -4\nCHARS 1\nSTARTCHAR a\nENCODING 65\n",
                    "BDF line 5: the file ends inside a glyph."},
        HostileFile{"cut_inside_the_rows", Bdf("", {kGlyphA}).substr(0, 124),
                    "BDF line 11: a bitmap row has fewer hexadecimal digits than its BBX's width "
                    "asks for, or is missing."},
        HostileFile{"no_endfont", Bdf("", {kGlyphA}).substr(0, Bdf("", {kGlyphA}).size() - 7),
                    "BDF line 27: the file ends before ENDFONT."},
        HostileFile{
            "huge_property",
            Bdf("STARTPROPERTIES 1\nCOPYRIGHT \"" + std::string(300, 'x') + "\"\nENDPROPERTIES\n",
                {kGlyphA}),
            "BDF line 5: the text is 310 bytes long; a metadata line holds at most 255."},
        HostileFile{
            "huge_comment", "STARTFONT 2.1\nCOMMENT " + std::string(1 << 20, 'c') + "\n",
            "BDF line 2: the text is 1048576 bytes long; a metadata line holds at most 255."}),
    HostileFileName);

TEST(BdfReadTest, SmallBoxesSitOnTheBaselineAndOverhangsAreCut) {
  // Two pixels three columns in, on the baseline and above it; then one pixel left of
  // the cell and one above it.
  const ForeignRead read =
      ReadBdf(AsBytes(Bdf("", {Glyph("65", "2 2 3 0", "C0\n40\n"), Glyph("66", "1 1 -1 0", "80\n"),
                               Glyph("67", "1 1 0 12", "80\n")})));
  ASSERT_TRUE(read.Succeeded()) << read.error;
  std::vector<std::uint8_t> expected(16, 0);
  // A 2-high box with y offset 0 fills the last two rows above the baseline, rows 10 and 11 of the
  // ascent of 12. C0 is its top row, shifted 3 columns right to 0x18; 40 is its bottom row,
  // shifted to 0x08.
  expected[10] = 0x18;
  expected[11] = 0x08;
  EXPECT_EQ(Rows(read, 'A'), expected);
  // B's one pixel lies a column left of the cell and C's lies 12 rows up, above row 0. Both codes
  // stay blank, and both are counted in the one notice.
  EXPECT_EQ(Rows(read, 'B'), std::vector<std::uint8_t>(16, 0));
  EXPECT_EQ(Rows(read, 'C'), std::vector<std::uint8_t>(16, 0));
  EXPECT_NE(std::find(read.notices.begin(), read.notices.end(),
                      "2 glyphs reach outside the 8x16 cell and are cut"),
            read.notices.end());
}

TEST(BdfReadTest, AscentAndDescentPropertiesSetTheCell) {
  const ForeignRead read =
      ReadBdf(AsBytes(Bdf("STARTPROPERTIES 2\nFONT_ASCENT 7\nFONT_DESCENT 1\nENDPROPERTIES\n",
                          {Glyph("65", "8 1 0 -1", "81\n")})));
  ASSERT_TRUE(read.Succeeded()) << read.error;
  // FONT_ASCENT 7 plus FONT_DESCENT 1 gives height 8, replacing the 16 of FONTBOUNDINGBOX.
  EXPECT_EQ(read.font.header.height, 8);
  // A row at y offset -1 is the first below the baseline, row 7 of 8, so it lands at 0x41 * 8 + 7.
  EXPECT_EQ(read.font.bitmap[0x41 * 8 + 7], 0x81);
}

TEST(BdfReadTest, UnicodeFontsAreMappedAndOthersTakenByCode) {
  const std::string unicode =
      "STARTPROPERTIES 2\nCHARSET_REGISTRY \"ISO10646\"\nCHARSET_ENCODING \"1\"\nENDPROPERTIES\n";
  const ForeignRead by_unicode = ReadBdf(
      AsBytes(Bdf(unicode, {FullGlyph(0x263A, '1'), FullGlyph(1, '2'), FullGlyph(0x4E00, '3')})));
  ASSERT_TRUE(by_unicode.Succeeded()) << by_unicode.error;
  // Under ISO10646-1 the encodings are Unicode. U+263A, the white smiley, takes code page 437 code
  // 1, so code 1 holds its 0x11 rows. The other two glyphs are the two counted as left out.
  EXPECT_EQ(Rows(by_unicode, 1), std::vector<std::uint8_t>(16, 0x11));
  EXPECT_EQ(by_unicode.notices[1],
            "2 glyphs have no code page 437 character (or another glyph has it) and are left out");

  const ForeignRead by_code = ReadBdf(AsBytes(
      Bdf("", {FullGlyph(1, '2'), FullGlyph(0xB0, '4'), FullGlyph(256, '5'), FullGlyph(-1, '6')})));
  ASSERT_TRUE(by_code.Succeeded()) << by_code.error;
  // Without a registry the encodings are taken as codes. 1 and 0xB0 land where they say; 256 and
  // -1 lie outside 0 to 255 and are the two left out.
  EXPECT_EQ(Rows(by_code, 1), std::vector<std::uint8_t>(16, 0x22));
  EXPECT_EQ(Rows(by_code, 0xB0), std::vector<std::uint8_t>(16, 0x44));
  EXPECT_EQ(by_code.notices[1],
            "2 glyphs have no code page 437 character (or another glyph has it) and are left out");
}

TEST(BdfReadTest, CommentsAndNamedPropertiesBecomeMetadataLines) {
  const ForeignRead read = ReadBdf(
      AsBytes("STARTFONT 2.1\nCOMMENT  two spaces kept \nCOMMENT\nCOMMENT caf\xC3\xA9 \xE9t\xE9 "
              "\xE2\x82\xAC\n"
              "FONTBOUNDINGBOX 8 16 0 -4\nSTARTPROPERTIES 3\nFAMILY_NAME \"Say \"\"hi\"\"\"\n"
              "COPYRIGHT \"Me\"\nWEIGHT_NAME \"Bold\"\nENDPROPERTIES\nCOMMENT COPYRIGHT=Me\nCHARS "
              "0\nENDFONT\n"));
  ASSERT_TRUE(read.Succeeded()) << read.error;
  // UTF-8 and Latin-1 both read as code page 437 (82h is e acute); the euro sign has no code.
  EXPECT_EQ(read.font.lines, (std::vector<std::string>{" two spaces kept ", "caf\x82 \x82t\x82 ?",
                                                       "COPYRIGHT=Me", "TITLE=Say \"hi\""}));
  // The euro sign is three UTF-8 bytes, yet it counts as 1 character.
  EXPECT_EQ(read.notices.back(),
            "1 characters of the comments and properties are not in code page 437 and read \"?\"");
}

// This is a 256-glyph 8x14 font of 3584 bytes, filled with i * 13 + i / 7 cut to a byte (i = 7
// gives 92). Neighbouring rows differ, so a shifted or reordered bitmap would not compare equal.
FontFileParts FontWithLines(const std::vector<std::string>& lines) {
  FontFileParts font;
  font.header = {8, 14};
  font.lines = lines;
  for (int i = 0; i < 256 * 14; ++i)
    font.bitmap.push_back(static_cast<std::uint8_t>(i * 13 + i / 7));
  return font;
}

TEST(BdfWriteTest, ReadsBackByteForByteWithEveryMetadataLine) {
  // These lines cover what the writer must carry through: quotes, a control byte, a duplicate kept
  // twice, bytes above 7Fh with a NUL, outer spaces, and the longest line of 255 bytes.
  const FontFileParts font =
      FontWithLines({"TITLE=A \"quoted\" - title", "COPYRIGHT=\x01 smile", "same", "same",
                     std::string("\xFF\x82\x00z", 4), "  spaced  ", std::string(255, 'L')});
  const ForeignRead read = ReadBdf(AsBytes(WriteBdf(font, "untitled")));
  ASSERT_TRUE(read.Succeeded()) << read.error;
  EXPECT_EQ(read.font.lines, font.lines);
  EXPECT_EQ(read.font.header.height, font.header.height);
  EXPECT_EQ(read.font.bitmap, font.bitmap);
  // gtest evaluates the streamed front() only when the expectation fails, and then notices is not
  // empty.
  EXPECT_TRUE(read.notices.empty()) << read.notices.front();
}

TEST(BdfWriteTest, NamesGlyphsByUnicodeAndGivesTheTitleToTheFamily) {
  const std::string bdf = WriteBdf(FontWithLines({"TITLE=My-Font*", "COPYRIGHT=Me"}), "untitled");
  // The family is the title with - and * made spaces. Then come pixel size 14, point size 140 in
  // tenths, 75 by 75 dpi, c for a character cell, an average width of 80 tenths for 8 pixels, and
  // the Unicode registry.
  EXPECT_NE(bdf.find("FONT -misc-My Font -medium-r-normal--14-140-75-75-c-80-iso10646-1\n"),
            std::string::npos);
  // FAMILY_NAME keeps the title exactly as written, - and * included.
  EXPECT_NE(bdf.find("FAMILY_NAME \"My-Font*\"\nCOPYRIGHT \"Me\"\n"), std::string::npos);
  // Height 14 splits into ascent 11 and descent 3, which matches the BBX y offset of -3.
  EXPECT_NE(bdf.find("FONT_ASCENT 11\nFONT_DESCENT 3\n"), std::string::npos);
  // Code 1 is written as U+263A. SWIDTH scales 8 pixels to a 14-point em at 75 dpi: 8 * 72000 /
  // (14 * 75) = 548.6, rounded to 549.
  EXPECT_NE(bdf.find("STARTCHAR uni263A\nENCODING 9786\nSWIDTH 549 0\nDWIDTH 8 0\nBBX 8 14 0 -3\n"),
            std::string::npos);
}

// The family of the X11 name is the title; a font without one takes the name it is given,
// so two untitled fonts need not share one X11 name.
TEST(BdfWriteTest, AnUntitledFontTakesTheGivenNameAsItsFamily) {
  struct Case {
    std::vector<std::string> lines;
    std::string untitled, family;
  };
  // A blank title counts as none, so my-font is used instead, with its - made a space as in a
  // title. With no title and an empty name, the family is Unnamed.
  for (const Case& c : {Case{{"TITLE=Mine"}, "other", "Mine"},
                        Case{{"AUTHOR=Me"}, "LAT15", "LAT15"},
                        Case{{"TITLE=  "}, "my-font", "my font"},
                        Case{{}, "", "Unnamed"}}) {
    const std::string bdf = WriteBdf(FontWithLines(c.lines), c.untitled);
    EXPECT_NE(bdf.find("FONT -misc-" + c.family + "-medium-"), std::string::npos) << c.family;
  }
}

// Whether a file means to be a BDF font, told by its first line that is not blank: what
// a reader of files of every format goes by.
TEST(BdfRecognitionTest, TheFirstLineThatIsNotBlankIsStartFont) {
  // Leading CR, LF, spaces and tabs are skipped, and STARTFONT needs no version or line end after
  // it.
  for (const std::string file : {"STARTFONT 2.1\n", "\r\n  \tSTARTFONT 2.1\r\n", "STARTFONT"}) {
    EXPECT_TRUE(IsBdf(AsBytes(file))) << file;
  }
  for (const std::string file :
       {"", "STARTFONTS 2.1\n", "COMMENT x\nSTARTFONT 2.1\n", "VELK-FONT"}) {
    EXPECT_FALSE(IsBdf(AsBytes(file))) << file;
  }
}

TEST(BdfWriteTest, AnUntitledFontIsNamedAfterTheFileItIsWrittenTo) {
  // Directories are cut at either kind of slash and the name at its first dot, so my.bdf.gz gives
  // my, not my.bdf.
  for (const std::string_view path : {"my.bdf", "fonts/my.bdf.gz", "C:\\FONTS\\my.bdf", "my"}) {
    EXPECT_EQ(UntitledName(path), "my") << path;
  }
}

}  // namespace
}  // namespace velkore::fonts
