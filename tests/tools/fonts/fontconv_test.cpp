// FONTCONV end to end: its command line, what it says, the files it makes, and font
// files that come back byte for byte from the other formats.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>

#include "cp437.h"
#include "font_fixtures.h"
#include "foreign_bytes.h"
#include "gzip_data.h"
#include "program_runner.h"

namespace suite_test {
namespace {

// kFont and kBareFont hold the same 8x16 glyphs. Only kFont carries metadata lines, so formats
// that cannot hold metadata are compared against kBareFont.
const std::vector<std::string> kLines = {"TITLE=Test", "AUTHOR=Someone"};
const std::string kFont = FontFile(kLines, 8, 16, RawFont(16));
const std::string kBareFont = FontFile({}, 8, 16, RawFont(16));

// A PSF2 font without a Unicode table: the raw glyphs in code page 437 order.
std::string PlainPsf2(int height, const std::string& glyphs) {
  // The PSF2 header in order: magic, version 0, header size 32, flags 0 (no Unicode table), 256
  // glyphs, `height` bytes per glyph (one byte per 8-pixel row), height, and width 8. The glyph
  // data follows.
  return "\x72\xb5\x4a\x86" + Le32(0) + Le32(32) + Le32(0) + Le32(256) + Le32(height) +
         Le32(height) + Le32(8) + glyphs;
}

// The PSF2 font FONTCONV writes: the glyphs and each one's code page 437 character.
std::string TablePsf2(const std::string& glyphs) {
  // Offset 12 holds the flags field, and setting it to 1 declares a Unicode table. Each table
  // entry is the UTF-8 of one glyph's code page 437 character, ended by 0xFF, in glyph order.
  std::string psf = PlainPsf2(16, glyphs).replace(12, 4, Le32(1));
  for (const char32_t c : velkore::machine::kCp437ToUnicode) {
    velkore::machine::AppendUtf8(psf, c);
    psf += '\xFF';
  }
  return psf;
}

// The notice for the codes from `first` to `last` having no glyph.
std::string NoGlyphs(int first, int last) {
  // NoGlyphs(1, 255) gives "...no glyph for 255 code page 437 characters, left blank: 01h 02h ...
  // FFh" and a newline. Each entry is at most " FFh" plus its terminator, 5 bytes, which fits
  // hex[8].
  std::string notice = "fontconv: no glyph for " + std::to_string(last - first + 1) +
                       " code page 437 characters, left blank:";
  for (int code = first; code <= last; ++code) {
    char hex[8];
    std::snprintf(hex, sizeof hex, " %02Xh", code);
    notice += hex;
  }
  return notice + "\n";
}

std::string Reading(const std::string& kind, const std::string& name) {
  return "Reading " + kind + " \"" + name + "\".\n";
}

// The font size is 256 glyphs of `height` one-byte rows. Converted("BDF font", "X", 8) reads "Font
// dimensions: 8x8\nFont size: 2048\n\nCreating BDF font \"X\".\n".
std::string Converted(const std::string& kind, const std::string& name, int height = 16) {
  return "Font dimensions: 8x" + std::to_string(height) +
         "\nFont size: " + std::to_string(256 * height) + "\n\nCreating " + kind + " \"" + name +
         "\".\n";
}

// This lists kLines in their order, each indented under the notice, as written to standard error.
const std::string kDroppedLines =
    "fontconv: a PSF font has no place for metadata; dropped:\n"
    "fontconv:   TITLE=Test\nfontconv:   AUTHOR=Someone\n";

std::string Error(const std::string& message) {
  return "ERROR: " + message + "\n";
}

std::string Gzipped(const std::string& bytes) {
  return velkore::fonts::Gzip(bytes);
}

class FontConv : public testing::TestWithParam<ProgramCase> {};
TEST_P(FontConv, Run) {
  ExpectProgramCase("fontconv", GetParam());
}

// Argument errors are reported before any file is opened. The cut font loses its last byte, so the
// dimensions are printed before the data read fails. The lying header puts 70000 in the
// glyph-count field at offset 16. The BDF with no glyphs yields 2048 zero bytes, 256 glyphs of 8
// rows.
INSTANTIATE_TEST_SUITE_P(
    CommandLine, FontConv,
    testing::Values(
        ProgramCase{.name = "without_arguments_shows_the_usage",
                    .check_out =
                        [](const std::string& out) {
                          // Only the first line of the usage is checked; the lines after it may
                          // change freely.
                          EXPECT_TRUE(out.starts_with("Usage: FONTCONV input output [/1] [/L] [/Wn] [/Hn] [/C:set]\n"));
                        }},
        ProgramCase{.name = "one_name_is_not_enough",
                    .args = {"A.FNT"},
                    .given = {{"A.FNT", kFont}},
                    .out = Error("Name one font file to read and one to write."),
                    .status = 1},
        ProgramCase{.name = "three_names_are_too_many",
                    .args = {"A.FNT", "B.PSF", "C.BDF"},
                    .out = Error("Name one font file to read and one to write."),
                    .status = 1},
        ProgramCase{.name = "unknown_option",
                    .args = {"A.FNT", "B.PSF", "/x"},
                    .out = Error("Unknown option /x."),
                    .status = 1},
        ProgramCase{.name = "input_extension_names_no_format",
                    .args = {"A.TXT", "B.PSF"},
                    .out = Error("The input's extension names no font format: A.TXT"),
                    .status = 1},
        ProgramCase{.name = "output_extension_names_no_format",
                    .args = {"A.FNT", "B.GZ"},
                    .out = Error("The output's extension names no font format: B.GZ"),
                    .status = 1},
        ProgramCase{.name = "missing_sheet_cannot_be_opened",
                    .args = {"A.PNG", "B.FNT"},
                    .out = Reading("font sheet", "A.PNG") + "Error opening font file.\n",
                    .status = 1},
        ProgramCase{.name = "font_file_is_not_compressed",
                    .args = {"A.FNT", "B.FNT.GZ"},
                    .out = Error("A Velkore font file is read and written uncompressed."),
                    .status = 1},
        ProgramCase{.name = "psf1_switch_needs_psf_output",
                    .args = {"A.FNT", "B.BDF", "/1"},
                    .out = Error("/1 is for a PSF output."),
                    .status = 1},
        ProgramCase{.name = "label_switch_needs_png_output",
                    .args = {"A.FNT", "B.PSF", "/L"},
                    .out = Error("/L is for a PNG output."),
                    .status = 1},
        ProgramCase{.name = "missing_psf_cannot_be_opened",
                    .args = {"NONE.PSF", "B.FNT"},
                    .out = Reading("PSF font", "NONE.PSF") + "Error opening font file.\n",
                    .status = 1},
        ProgramCase{
            .name = "missing_font_file_is_said_as_the_font_tools_say_it",
            .args = {"NONE.FNT", "B.PSF"},
            .out = Reading("Velkore font file", "NONE.FNT") + "Error opening VELK font file.\n",
            .status = 1},
        ProgramCase{.name = "cut_font_file_is_refused_before_anything_is_written",
                    .args = {"A.FNT", "B.PSF"},
                    .given = {{"A.FNT", kFont.substr(0, kFont.size() - 1)}},
                    .out = Reading("Velkore font file", "A.FNT") +
                           "Font dimensions: 8x16\nFont size: 4096\n" + Error("Reading Font Data"),
                    .status = 1},
        ProgramCase{.name = "lying_psf_header_is_refused_and_nothing_is_written",
                    .args = {"A.PSF", "B.FNT"},
                    .given = {{"A.PSF", PlainPsf2(16, RawFont(16)).replace(16, 4, Le32(70000))}},
                    .out = Reading("PSF font", "A.PSF") +
                           Error("The header promises 70000 glyphs of 16 bytes; the file ends "
                                 "before them."),
                    .status = 1},
        ProgramCase{
            .name = "damaged_gzip_is_refused",
            .args = {"A.PSF.GZ", "B.FNT"},
            .given = {{"A.PSF.GZ", Gzipped(PlainPsf2(16, RawFont(16))).substr(0, 100)}},
            .out = Reading("PSF font", "A.PSF.GZ") + Error("The compressed file is cut short."),
            .status = 1},
        ProgramCase{.name = "psf_without_table_keeps_its_order_and_has_no_metadata",
                    .args = {"A.psf", "B.fnt"},
                    .given = {{"A.psf", PlainPsf2(16, RawFont(16))}},
                    .out = Reading("PSF font", "A.psf") + Converted("Velkore font file", "B.fnt"),
                    .made = {{"B.fnt", kBareFont}}},
        ProgramCase{
            .name = "compressed_psf_is_read_whatever_its_name",
            .args = {"A.PSF", "B.FNT"},
            .given = {{"A.PSF", Gzipped(PlainPsf2(8, RawFont(8)))}},
            .out = Reading("PSF font", "A.PSF") + Converted("Velkore font file", "B.FNT", 8),
            .made = {{"B.FNT", FontFile({}, 8, 8, RawFont(8))}}},
        ProgramCase{
            .name = "bdf_without_glyphs_leaves_every_code_blank",
            .args = {"A.BDF", "B.FNT"},
            .given = {{"A.BDF",
                       "STARTFONT 2.1\nCOMMENT hi\nFONTBOUNDINGBOX 8 8 0 -2\n"
                       "CHARS 0\nENDFONT\n"}},
            .out = Reading("BDF font", "A.BDF") + Converted("Velkore font file", "B.FNT", 8),
            .made = {{"B.FNT", FontFile({"hi"}, 8, 8, std::string(2048, '\0'))}},
            .err = NoGlyphs(1, 255)},
        ProgramCase{.name = "psf_output_says_which_metadata_is_dropped",
                    .args = {"A.FNT", "B.PSF"},
                    .given = {{"A.FNT", kFont}},
                    .out = Reading("Velkore font file", "A.FNT") + Converted("PSF font", "B.PSF"),
                    .made = {{"B.PSF", TablePsf2(RawFont(16))}},
                    .err = kDroppedLines}),
    CaseName());

// A font file through another format and back: the same bytes, saying only what the
// other format could not hold.
struct RoundTrip {
  // via is the intermediate file whose extension chooses the format. switches are appended after
  // the two names, and font holds the bytes that must come back.
  std::string name;
  std::string via;
  std::vector<std::string> switches;
  std::string font;
};

class FontConvRoundTrip : public testing::TestWithParam<RoundTrip> {};

// A.FNT goes to via and back to B.FNT. Both runs must write nothing to standard error, so any
// dropped-metadata notice fails the trip. B.FNT must equal the input byte for byte.
TEST_P(FontConvRoundTrip, GivesBackTheSameBytes) {
  const RoundTrip& trip = GetParam();
  std::vector<std::string> there = {"A.FNT", trip.via};
  there.insert(there.end(), trip.switches.begin(), trip.switches.end());
  const RunResult out =
      RunProgram({.program = "fontconv", .args = there, .files = {{"A.FNT", trip.font}}});
  ASSERT_EQ(out.status, 0) << out.out;
  EXPECT_EQ(out.err, "");
  const RunResult back = RunProgram({.program = "fontconv",
                                     .args = {trip.via, "B.FNT"},
                                     .files = {{trip.via, out.files.at(trip.via)}}});
  ASSERT_EQ(back.status, 0) << back.out;
  EXPECT_EQ(back.err, "");
  EXPECT_EQ(back.files.at("B.FNT"), trip.font);
}

// Untitled fonts converted to BDF get X11 names of their own, from the files' names, so
// they can be installed side by side.
TEST(FontConvBdf, UntitledFontsAreNamedAfterTheirFiles) {
  // The family is the output's name without its extension, with its case kept: ONE for ONE.BDF,
  // two for two.bdf.
  for (const auto& [output, family] : {std::pair{"ONE.BDF", "ONE"}, std::pair{"two.bdf", "two"}}) {
    const RunResult run = RunProgram(
        {.program = "fontconv", .args = {"A.FNT", output}, .files = {{"A.FNT", kBareFont}}});
    ASSERT_EQ(run.status, 0) << run.out;
    // The check looks for the start of the XLFD in the FONT line. Only the foundry, family, weight
    // and slant are fixed here.
    EXPECT_NE(run.files.at(output).find("\nFONT -misc-" + std::string(family) + "-medium-r-"),
              std::string::npos)
        << run.files.at(output);
  }
}

// FONTCONV A.FNT SHARED/out.bdf, SHARED a sticky directory anyone may write, where
// another user has put a link out.bdf to a file of the one converting: the link is not
// followed, whatever the kernel's fs.protected_symlinks says, and the file it names stays.
TEST(FontConvOutput, ThroughAnotherUsersLinkInAStickyDirectoryIsRefused) {
  // Handing the link to another user with lchown needs the superuser, so the test is skipped for
  // anyone else.
  if (geteuid() != 0) GTEST_SKIP() << "another user's link needs the superuser";
  const std::string mine = "the owner's own file\n";
  const RunResult run = RunProgram(
      {.program = "fontconv",
       .args = {"A.FNT", "SHARED/out.bdf"},
       .files = {{"A.FNT", kFont}, {"MINE.TXT", mine}},
       .prepare = [](const std::string& work) {
         // prepare runs in the work directory before the program starts. chmod follows mkdir
         // because mkdir's mode is reduced by the umask, while 01777 must give a sticky,
         // world-writable directory.
         const std::string shared = work + "/SHARED", link = shared + "/out.bdf";
         ASSERT_EQ(mkdir(shared.c_str(), 0700), 0);
         ASSERT_EQ(chmod(shared.c_str(), 01777), 0);
         // The link points at MINE.TXT. lchown changes the link's own owner to kNobody and leaves
         // its target's owner alone.
         ASSERT_EQ(symlink((work + "/MINE.TXT").c_str(), link.c_str()), 0);
         ASSERT_EQ(lchown(link.c_str(), kNobody, kNobody), 0);
       }});
  // The conversion is read and reported as usual, and only the create step fails with status 1.
  // MINE.TXT must still hold its original text, so nothing was written through the link.
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, Reading("Velkore font file", "A.FNT") + Converted("BDF font", "SHARED/out.bdf") +
                         "Error creating font file.\n");
  EXPECT_EQ(run.files.at("MINE.TXT"), mine);
}

// A font file of 14 rows with metadata that only BDF can carry: control and high codes,
// quotes, blanks at the ends, a line of 255 bytes.
const std::string kRichFont = FontFile(
    {"TITLE=\"Rich\" - font", "COPYRIGHT=\x01\x82\xFF", "  blank ends  ", std::string(255, 'x')}, 8,
    14, RawFont(14));

// Only the BDF trips carry metadata, kFont and kRichFont, since BDF is the one format that keeps
// it. The PSF cases also cover 1 and 32 rows, PSF1 through /1, and gzip. The sheets round-trip
// through PNG, once labelled with /L.
INSTANTIATE_TEST_SUITE_P(
    Formats, FontConvRoundTrip,
    testing::Values(RoundTrip{"psf2", "B.PSF", {}, kBareFont},
                    RoundTrip{"psfu", "B.psfu", {}, kBareFont},
                    RoundTrip{"psf1", "B.PSF", {"/1"}, kBareFont},
                    RoundTrip{"psf_gzip", "B.psf.gz", {}, kBareFont},
                    RoundTrip{"psf_32_rows", "B.PSF", {}, FontFile({}, 8, 32, RawFont(32))},
                    RoundTrip{"psf_1_row", "B.PSF", {}, FontFile({}, 8, 1, RawFont(1))},
                    RoundTrip{"bdf", "B.BDF", {}, kFont},
                    RoundTrip{"bdf_gzip_rich_metadata", "B.bdf.gz", {}, kRichFont},
                    RoundTrip{"bdf_1_row", "B.BDF", {}, FontFile({}, 8, 1, RawFont(1))},
                    RoundTrip{"sheet", "B.PNG", {}, kBareFont},
                    RoundTrip{"sheet_labelled", "B.png", {"/L"}, FontFile({}, 8, 14, RawFont(14))}),
    [](const testing::TestParamInfo<RoundTrip>& info) { return info.param.name; });

}  // namespace
}  // namespace suite_test
