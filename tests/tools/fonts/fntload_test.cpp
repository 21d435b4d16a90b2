// FNTLOAD: its messages and exit codes, and the display it leaves for the next program:
// a headless full-screen program started after it shows the loaded font.
#include <png.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "font_fixtures.h"
#include "foreign_bytes.h"
#include "program_runner.h"

namespace suite_test {
namespace {

// Same text as fnt2bin prints; height 14 gives "Font size: 3584".
std::string Dimensions(int height) {
  return "Font dimensions: 8x" + std::to_string(height) +
         "\nFont size: " + std::to_string(256 * height) + "\n";
}

// One metadata line is included, yet the load cases expect no echo of it, only the dimensions.
std::string Font(int height) { return FontFile({"TITLE=Test"}, 8, height, RawFont(height)); }

// A PSF2 font without a Unicode table: `count` glyphs of width x height, each row's
// bytes 0x55.
std::string Psf2(int width, int height, int count) {
  // Rows are rounded up to whole bytes: 16 wide by 32 high gives 2 * 32 = 64 bytes a glyph, 8 by
  // 16 gives 16.
  const int glyph_bytes = (width + 7) / 8 * height;
  // The PSF2 magic, then seven little-endian 32-bit fields: version 0, header size 32, flags 0 so
  // no Unicode table, glyph count, bytes per glyph, height and width; the glyphs start right
  // after, at offset 32.
  return "\x72\xb5\x4a\x86" + Le32(0) + Le32(32) + Le32(0) + Le32(count) + Le32(glyph_bytes) +
         Le32(height) + Le32(width) + std::string(std::size_t(count) * glyph_bytes, '\x55');
}

// What FNTLOAD says of a PSF font it does not put into the virtual PC's text mode.
std::string NotLoaded(int width, int height, int count) {
  // The size reads as width x height, and the font size counts every glyph: the 16x32 case prints
  // 2 * 32 * 256 = 16384.
  const std::string size = std::to_string(width) + "x" + std::to_string(height);
  // A Glyphs line is printed only when the count is not 256, so the 512-glyph case shows "Glyphs:
  // 512" and the 16-wide case does not.
  return "Font dimensions: " + size + "\nFont size: " +
         std::to_string((width + 7) / 8 * height * count) + "\n" +
         (count != 256 ? "Glyphs: " + std::to_string(count) + "\n" : "") +
         "ERROR: The virtual PC's text mode takes 256 glyphs 8 pixels wide; this font has " +
         std::to_string(count) + " glyphs of " + size + ", so it is not loaded there.\n";
}

class FntLoad : public testing::TestWithParam<ProgramCase> {};
TEST_P(FntLoad, Run) { ExpectProgramCase("fntload", GetParam()); }

// "reset" is matched in any case and later arguments are ignored, while "RESET.FNT" is taken as a
// file name; a successful load prints only the dimensions and exits with 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, FntLoad,
    testing::Values(
        ProgramCase{.name = "without_arguments_asks_for_a_file",
                    .out = "Please Specify a Velkore font file to load or the reset command.\n"},
        ProgramCase{.name = "reset_lower_case", .args = {"reset"}},
        ProgramCase{.name = "reset_mixed_case", .args = {"Reset", "MORE"}},
        ProgramCase{.name = "reset_upper_case", .args = {"RESET"}},
        ProgramCase{.name = "reset_fnt_is_a_file_name",
                    .args = {"RESET.FNT"},
                    .out = "Error opening VELK font file.\n",
                    .status = 1},
        ProgramCase{.name = "loads_a_font_quietly_but_for_its_size",
                    .args = {"A.FNT"},
                    .given = {{"A.FNT", Font(14)}},
                    .out = Dimensions(14)},
        ProgramCase{.name = "psf_8x16_loads",
                    .args = {"A.PSF"},
                    .given = {{"A.PSF", Psf2(8, 16, 256)}},
                    .out = Dimensions(16)},
        ProgramCase{.name = "psf_16_wide_is_not_loaded_into_the_virtual_pc",
                    .args = {"W.PSF"},
                    .given = {{"W.PSF", Psf2(16, 32, 256)}},
                    .out = NotLoaded(16, 32, 256),
                    .status = 1},
        ProgramCase{.name = "psf_of_512_glyphs_is_not_loaded_into_the_virtual_pc",
                    .args = {"W.PSF"},
                    .given = {{"W.PSF", Psf2(8, 16, 512)}},
                    .out = NotLoaded(8, 16, 512),
                    .status = 1},
        ProgramCase{.name = "height_32_loads",
                    .args = {"A.FNT"},
                    .given = {{"A.FNT", Font(32)}},
                    .out = Dimensions(32)},
        ProgramCase{.name = "height_33_is_refused",
                    .args = {"A.FNT"},
                    .given = {{"A.FNT", Font(33)}},
                    .out = "ERROR: Invalid font height\n",
                    .status = 1},
        ProgramCase{.name = "width_9_is_refused",
                    .args = {"A.FNT"},
                    .given = {{"A.FNT", FontFile({}, 9, 16, RawFont(16))}},
                    .out = "ERROR: Invalid font width\n",
                    .status = 1},
        ProgramCase{.name = "wrong_magic_is_refused",
                    .args = {"A.FNT"},
                    .given = {{"A.FNT", "VELK-FONTS" + Font(16).substr(10)}},
                    .out = "ERROR: Invalid file format.\n",
                    .status = 1},
        ProgramCase{.name = "cut_metadata",
                    .args = {"A.FNT"},
                    .given = {{"A.FNT", Font(16).substr(0, 15)}},
                    .out = "ERROR: Reading font file.\n",
                    .status = 1},
        ProgramCase{.name = "cut_bitmap",
                    .args = {"A.FNT"},
                    .given = {{"A.FNT", Font(16).substr(0, Font(16).size() - 1)}},
                    .out = Dimensions(16) + "ERROR: Reading Font Data\n",
                    .status = 1}),
    CaseName());

// A missing file reads as an empty string, which lets a test assert that a state was written at
// all.
std::string ReadBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The kept display across runs, in a state file outside the runs' own directories.
class KeptDisplay : public testing::Test {
 protected:
  // mkdtemp fills in the XXXXXX inside the string's own buffer, so each test gets a fresh
  // directory and no two tests share a kept display.
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "kept-display-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  // Removes the state file and the screen PNG with the directory.
  void TearDown() override { std::filesystem::remove_all(dir_); }

  RunResult Run(const std::string& program, std::vector<std::string> args, Files files = {},
                Environment env = {}) {
    // Every run, the demo included, is pointed at the same state file, which is how a font loaded
    // in one run reaches the next; this replaces any value the caller put in env.
    env["VPC_MACHINE_STATE"] = (dir_ / "state").string();
    return RunProgram({program, std::move(args), std::move(files), std::move(env)});
  }

  RunResult FntLoad(const std::string& argument, const std::string& font = "") {
    // A file of that name is given only when the font is not empty, so "reset" and a missing-file
    // name run with no file present.
    return Run("fntload", {argument}, font.empty() ? Files{} : Files{{argument, font}});
  }

  // Whether the top-left cell of the next full-screen program's picture, a blank in
  // light grey on black, shows ink in its left half: a font whose every glyph is the
  // left half of the cell does, the ROM's blank does not.
  bool BlankShowsInk() {
    const std::string png = (dir_ / "screen.png").string();
    // Runs the demo headless with argument 0 and has it write its screen to the PNG.
    const RunResult run = Run(std::string(SUITE_BIN_DIR) + "/../tools-demo/vpcdemo", {"0"}, {},
                              {{"VPC_DISPLAY", "headless"}, {"VPC_SCREEN_PNG", png}});
    EXPECT_EQ(run.status, 0) << run.err;
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    EXPECT_TRUE(png_image_begin_read_from_file(&image, png.c_str()));
    // Set after begin_read so libpng converts to one grey byte per pixel, making pixels[x] the
    // column x of the first row; PNG_IMAGE_SIZE then sizes the buffer for that format.
    image.format = PNG_FORMAT_GRAY;
    std::vector<std::uint8_t> pixels(PNG_IMAGE_SIZE(image));
    EXPECT_TRUE(png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr));
    // With the left-half font column 0 is ink and column 5 is not, so they differ; the ROM blank
    // leaves both as background.
    return pixels[0] != pixels[5];
  }

  std::string State() { return ReadBytes(dir_ / "state"); }

  static std::string LeftHalfFont() {
    // Every row byte is 0xF0, the left four pixels inked, so even the blank shows ink.
    return FontFile({}, 8, 16, std::string(256 * 16, '\xF0'));
  }

  std::filesystem::path dir_;
};

// The first check proves a fresh state shows the ROM blank; the two checks after the load show
// that starting a program does not use the kept font up.
TEST_F(KeptDisplay, NextProgramShowsTheLoadedFontUntilReset) {
  EXPECT_FALSE(BlankShowsInk());
  ASSERT_EQ(FntLoad("HALF.FNT", LeftHalfFont()).status, 0);
  EXPECT_TRUE(BlankShowsInk());
  EXPECT_TRUE(BlankShowsInk()) << "the font stays for every later program";
  ASSERT_EQ(FntLoad("reset").status, 0);
  EXPECT_FALSE(BlankShowsInk());
}

// A bad height, a cut file, a missing file and a console program must all leave the state byte for
// byte as the successful load wrote it, and the font must still show.
TEST_F(KeptDisplay, FailedLoadsAndConsoleProgramsLeaveTheStateAlone) {
  ASSERT_EQ(FntLoad("HALF.FNT", LeftHalfFont()).status, 0);
  const std::string kept = State();
  ASSERT_FALSE(kept.empty());
  EXPECT_EQ(FntLoad("A.FNT", Font(33)).status, 1);
  EXPECT_EQ(FntLoad("A.FNT", Font(16).substr(0, 200)).status, 1);
  EXPECT_EQ(FntLoad("NONE.FNT").status, 1);
  EXPECT_EQ(State(), kept);
  EXPECT_EQ(Run("confward", {}).status, 0);
  EXPECT_EQ(State(), kept);
  EXPECT_TRUE(BlankShowsInk());
}

// The state path's directory does not exist, so keeping the state must fail; only the message on
// stderr is checked, not the exit code.
TEST_F(KeptDisplay, AStateThatCannotBeWrittenIsSaid) {
  const RunResult run = RunProgram({"fntload",
                                    {"HALF.FNT"},
                                    {{"HALF.FNT", LeftHalfFont()}},
                                    {{"VPC_MACHINE_STATE", (dir_ / "no/such/state").string()}}});
  EXPECT_NE(run.err.find("cannot keep the display state in"), std::string::npos) << run.err;
}

TEST_F(KeptDisplay, DamagedStateGivesAFreshPowerOn) {
  ASSERT_EQ(FntLoad("HALF.FNT", LeftHalfFont()).status, 0);
  const std::string kept = State();
  // Damaged copies of a good state: one byte short, one byte extra, the first eight bytes replaced
  // with byte 9 set to 0x7F, and all 0xFF at the right length; each must be ignored as if no state
  // were kept.
  for (const std::string& damaged :
       {kept.substr(0, kept.size() - 1), kept + "x", "VPC-DISP" + kept.substr(8, 1) + "\x7F" + kept.substr(10),
        std::string(kept.size(), '\xFF')}) {
    // Each round overwrites the file, so each damage is tried on its own.
    std::ofstream(dir_ / "state", std::ios::binary) << damaged;
    EXPECT_FALSE(BlankShowsInk());
  }
}

}  // namespace
}  // namespace suite_test
