/*
 * Runs bin2fnt on raw font images and checks its report, exit status and font file. RawFont gives
 * an image for a glyph height, and Converted gives the file expected from it. Round trips through
 * bin2fnt and then fnt2bin use real console fonts when they are installed. A sparse file just past
 * 4 GiB checks that a size that wraps to a plausible value is still refused.
 */
#include "console_fonts.h"
#include "font_fixtures.h"
#include "program_runner.h"

namespace suite_test {
namespace {

std::string Reading(const std::string& name) { return "Reading raw font file \"" + name + "\".\n"; }

const std::string kTooSmall = "ERROR: Confused reguarding raw font dimensions. It seems to small.\n";
const std::string kNoDimensions = "ERROR: Unable to determine raw font dimensions.\n";

// Header lines, width 8 and the given height, followed by RawFont(height) as the bitmap: the file
// a successful run is expected to write.
std::string Converted(int height) { return FontFile(ConvertedFontLines(), 8, height, RawFont(height)); }

class Bin2Fnt : public testing::TestWithParam<ProgramCase> {};
TEST_P(Bin2Fnt, Run) { ExpectProgramCase("bin2fnt", GetParam()); }

// The rows show several rules. Sizes 255, 257 and 4095 give "no dimensions", an empty or missing
// file seems too small, and 33 rows seem too big. A derived output name replaces the input's last
// three characters, keeps their case ("fonts\\8x8.bin" becomes "8x8.FNT") and is placed in the
// current directory. An empty second argument still derives the name.
INSTANTIATE_TEST_SUITE_P(
    Cases, Bin2Fnt,
    testing::Values(
        ProgramCase{.name = "without_arguments_asks_for_a_file",
                    .out = "Please Specify a raw binary font file to convert.\n"},
        ProgramCase{.name = "converts_8x16_beside_the_input",
                    .args = {"8X16.BIN"},
                    .given = {{"8X16.BIN", RawFont(16)}},
                    .out = ConversionReport("8X16.BIN", "8X16.FNT", 16),
                    .made = {{"8X16.FNT", Converted(16)}}},
        ProgramCase{.name = "accepts_32_rows",
                    .args = {"BIG.BIN", "OUT/BIG.FNT"},
                    .given = {{"BIG.BIN", RawFont(32)}, {"OUT/KEEP", ""}},
                    .out = ConversionReport("BIG.BIN", "OUT/BIG.FNT", 32),
                    .made = {{"OUT/BIG.FNT", Converted(32)}}},
        ProgramCase{.name = "derived_name_lands_in_the_current_directory",
                    .args = {"FONTS/8X8.BIN"},
                    .given = {{"FONTS/8X8.BIN", RawFont(8)}},
                    .out = ConversionReport("FONTS/8X8.BIN", "8X8.FNT", 8),
                    .made = {{"8X8.FNT", Converted(8)}}},
        ProgramCase{.name = "dos_path_in_any_letter_case",
                    .args = {"fonts\\8x8.bin"},
                    .given = {{"FONTS/8X8.BIN", RawFont(8)}},
                    .out = ConversionReport("fonts\\8x8.bin", "8x8.FNT", 8),
                    .made = {{"8x8.FNT", Converted(8)}}},
        ProgramCase{.name = "absolute_host_paths_for_both_files",
                    .args = {"{WORK}/FONTS/8X16.BIN", "{WORK}/OUT/8X16.FNT"},
                    .given = {{"FONTS/8X16.BIN", RawFont(16)}, {"OUT/KEEP", ""}},
                    .out = ConversionReport("{WORK}/FONTS/8X16.BIN", "{WORK}/OUT/8X16.FNT", 16),
                    .made = {{"OUT/8X16.FNT", Converted(16)}}},
        ProgramCase{.name = "utf8_name_derives_a_utf8_name",
                    .args = {"\u65e5 f\u00f6nt.bin"},
                    .given = {{"\u65e5 f\u00f6nt.bin", RawFont(8)}},
                    .out = ConversionReport("\xAE" "65E5\xAF f\x94nt.bin", "\xAE" "65E5\xAF f\x94nt.FNT", 8),
                    .made = {{"\u65e5 f\u00f6nt.FNT", Converted(8)}}},
        ProgramCase{.name = "derived_name_replaces_the_last_three_characters",
                    .args = {"8X1", ""},
                    .given = {{"8X1", RawFont(1)}},
                    .out = ConversionReport("8X1", "FNT", 1),
                    .made = {{"FNT", Converted(1)}}},
        ProgramCase{.name = "size_255_has_no_dimensions",
                    .args = {"A.BIN"},
                    .given = {{"A.BIN", std::string(255, 'x')}},
                    .out = Reading("A.BIN") + kNoDimensions,
                    .status = 1},
        ProgramCase{.name = "size_257_has_no_dimensions",
                    .args = {"A.BIN"},
                    .given = {{"A.BIN", std::string(257, 'x')}},
                    .out = Reading("A.BIN") + kNoDimensions,
                    .status = 1},
        ProgramCase{.name = "size_4095_has_no_dimensions",
                    .args = {"A.BIN"},
                    .given = {{"A.BIN", std::string(4095, 'x')}},
                    .out = Reading("A.BIN") + kNoDimensions,
                    .status = 1},
        ProgramCase{.name = "empty_file_seems_too_small",
                    .args = {"A.BIN"},
                    .given = {{"A.BIN", ""}},
                    .out = Reading("A.BIN") + kTooSmall,
                    .status = 1},
        ProgramCase{.name = "missing_file_seems_too_small",
                    .args = {"NONE.BIN"},
                    .out = Reading("NONE.BIN") + kTooSmall,
                    .status = 1},
        ProgramCase{.name = "33_rows_seem_too_big",
                    .args = {"A.BIN"},
                    .given = {{"A.BIN", RawFont(33)}},
                    .out = Reading("A.BIN") +
                           "ERROR: Confused reguarding raw font dimensions. It seems to big.\n",
                    .status = 1},
        ProgramCase{.name = "output_that_cannot_be_created",
                    .args = {"A.BIN", "NODIR/A.FNT"},
                    .given = {{"A.BIN", RawFont(8)}},
                    .out = Reading("A.BIN") +
                           "\nCreating Velkore font file \"NODIR/A.FNT\".\nError creating font file.\n",
                    .status = 1},
        ProgramCase{.name = "full_disk_fails_on_the_header",
                    .args = {"A.BIN", "/dev/full"},
                    .given = {{"A.BIN", RawFont(8)}},
                    .out = Reading("A.BIN") +
                           "\nCreating Velkore font file \"/dev/full\".\nERROR: Writing Font Header.\n",
                    .status = 1}),
    CaseName());

// Real glyphs survive the trip raw -> font file -> raw byte for byte.
class RoundTrip : public testing::TestWithParam<const char*> {};

TEST_P(RoundTrip, ConsoleFontComesBackUnchanged) {
  const std::string raw = RawConsoleFont(GetParam());
  // A font that is not installed gives an empty image, so the case is skipped rather than failed.
  if (raw.empty()) GTEST_SKIP() << GetParam() << " is not installed";
  // The image holds 256 glyphs of one byte per row, so a 4096-byte image gives height 16.
  const int height = static_cast<int>(raw.size() / 256);

  const RunResult font = RunProgram({"bin2fnt", {"VGA.BIN"}, {{"VGA.BIN", raw}}});
  ASSERT_EQ(font.status, 0) << font.out;
  // at() throws when VGA.FNT was not produced, which fails the test instead of comparing against
  // nothing.
  const std::string& font_file = font.files.at("VGA.FNT");
  EXPECT_EQ(font_file, FontFile(ConvertedFontLines(), 8, height, raw));

  const RunResult back = RunProgram({"fnt2bin", {"VGA.FNT", "BACK.BIN"}, {{"VGA.FNT", font_file}}});
  ASSERT_EQ(back.status, 0) << back.out;
  // Comparing with the first raw image proves the two conversions lose no byte.
  EXPECT_EQ(back.files.at("BACK.BIN"), raw);
}

INSTANTIATE_TEST_SUITE_P(ConsoleFonts, RoundTrip,
                         testing::Values("Lat15-VGA8.psf.gz", "Lat15-VGA14.psf.gz",
                                         "Lat15-VGA16.psf.gz"));

// 4 GiB + 4096 bytes, made sparse and removed again by the run itself: DOS cannot tell
// its size, which must not wrap to 4096 and pass for an 8x16 font.
TEST(Bin2FntHugeFile, ARawFileBeyondDosSizesHasNoDimensions) {
  // truncate makes the file sparse, so no disk space is used. rm runs whatever bin2fnt returns,
  // and "exit $code" passes bin2fnt's status on.
  const RunResult result = RunProgram(
      {.program = "/bin/sh",
       .args = {"-c", "truncate -s 4294971392 RAW.BIN && " SUITE_BIN_DIR
                      "/bin2fnt RAW.BIN; code=$?; rm -f RAW.BIN; exit $code"}});
  EXPECT_EQ(result.out, Reading("RAW.BIN") + kNoDimensions);
  EXPECT_EQ(result.status, 1);
  // No files remain: the raw file was removed, and no font file was created.
  EXPECT_TRUE(result.files.empty());
}

}  // namespace
}  // namespace suite_test
