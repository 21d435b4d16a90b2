// FONTCONV rendering outline fonts through FreeType: DejaVu Sans Mono into the console's
// 8x16 PSF, which the suite and psfxtable load back; the suite's own file only 8 wide;
// the characters by named set or list, those the font lacks reported in one line.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "program_runner.h"
#include "psf_font.h"

namespace suite_test {
namespace {

using namespace velkore::fonts;

const std::filesystem::path kDejaVuMono = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";

std::string HostFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::span<const std::uint8_t> View(const std::string& bytes) {
  return {reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()};
}

struct Render {
  const char* name;
  std::vector<std::string> options;
  std::string list;  // LIST.TXT's text, for /C:LIST.TXT
  int status;
  std::string message;  // on standard output (ERROR) or standard error (notices)
  int glyphs;           // in OUT.PSF, when written
};

class FontConvOutlineTest : public testing::TestWithParam<Render> {};

TEST_P(FontConvOutlineTest, RendersTheCharactersAsked) {
  const Render& render = GetParam();
  const std::string font = HostFile(kDejaVuMono);
  if (font.empty()) GTEST_SKIP() << kDejaVuMono << " is not installed";
  std::vector<std::string> args = {"MONO.TTF", "OUT.PSF"};
  args.insert(args.end(), render.options.begin(), render.options.end());
  Files files = {{"MONO.TTF", font}};
  if (!render.list.empty()) files["LIST.TXT"] = render.list;
  const RunResult run = RunProgram({.program = "fontconv", .args = args, .files = files});
  EXPECT_EQ(run.status, render.status) << run.out << run.err;
  EXPECT_NE((run.out + run.err).find(render.message), std::string::npos) << run.out << run.err;
  if (render.status != 0) {
    EXPECT_EQ(run.files.count("OUT.PSF"), 0u);
    return;
  }
  const GlyphFontRead read = ReadPsfFont(View(run.files.at("OUT.PSF")));
  ASSERT_TRUE(read.Succeeded()) << read.error;
  EXPECT_EQ(read.font.GlyphCount(), render.glyphs);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FontConvOutlineTest,
    testing::Values(
        Render{"cp437_by_default", {}, "", 0, "Font dimensions: 8x16\n", 256},
        Render{"latin1_wider_cell", {"/W10", "/H20", "/C:latin1"}, "", 0, "Font dimensions: 10x20\n", 191},
        Render{"linux_set", {"/C:linux"}, "", 0, "Glyphs: 305\n", 305},
        Render{"list_with_missing", {"/C:LIST.TXT"}, "U+0041-U+0043  # letters\n\nU+1F600\nU+E0FF\n", 0,
               "fontconv: the font has no glyph for 2 characters, left blank: U+1F600 U+E0FF\n", 5},
        Render{"list_line_broken", {"/C:LIST.TXT"}, "U+0041\nA-Z\n", 1,
               "ERROR: Line 2 of the character list is no code point (U+0041) or range "
               "(U+0020-U+007E).\n", 0},
        Render{"list_beyond_a_font", {"/C:LIST.TXT"}, "U+0000-U+0FFF\n", 1,
               "ERROR: The font has 4096 glyphs; a font takes 1 to 512.\n", 0},
        Render{"no_such_set", {"/C:greek"}, "", 1,
               "ERROR: /C names no set (cp437, latin1, linux) and no file that can be opened: greek\n", 0},
        Render{"cell_too_wide", {"/W33"}, "", 1,
               "ERROR: The glyphs are 33 pixels wide; a font takes 1 to 32.\n", 0}),
    [](const testing::TestParamInfo<Render>& info) { return info.param.name; });

// The PSF is one the console tools load: psfxtable reads its Unicode table, which gives
// each code page 437 code its character; the suite reads the same glyphs, ink in them.
TEST(FontConvOutlineClientTest, PsfxtableLoadsTheRenderedFont) {
  const std::string font = HostFile(kDejaVuMono);
  if (font.empty()) GTEST_SKIP() << kDejaVuMono << " is not installed";
  if (std::system("command -v psfxtable >/dev/null 2>&1") != 0) GTEST_SKIP() << "no psfxtable";
  const RunResult run =
      RunProgram({.program = "fontconv", .args = {"MONO.TTF", "OUT.PSF"}, .files = {{"MONO.TTF", font}}});
  ASSERT_EQ(run.status, 0) << run.out << run.err;
  const GlyphFontRead read = ReadPsfFont(View(run.files.at("OUT.PSF")));
  ASSERT_TRUE(read.Succeeded()) << read.error;
  int inked = 0;
  for (int glyph = 0; glyph < read.font.GlyphCount(); ++glyph) {
    for (std::size_t i = 0; i < read.font.GlyphBytes(); ++i) {
      if (read.font.Glyph(glyph)[i] != 0) {
        ++inked;
        break;
      }
    }
  }
  EXPECT_GT(inked, 200);  // all but the blanks (00h, space, FFh) and any the font lacks
  const std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                    ("fontconv_outline_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  std::ofstream(dir / "out.psf", std::ios::binary) << run.files.at("OUT.PSF");
  const int status = std::system(
      ("psfxtable -i '" + (dir / "out.psf").string() + "' -ot '" + (dir / "table").string() + "'").c_str());
  const std::string table = HostFile(dir / "table");
  std::filesystem::remove_all(dir);
  EXPECT_EQ(status, 0);
  EXPECT_NE(table.find("0x041\tU+0041\n"), std::string::npos) << table.substr(0, 400);
  EXPECT_NE(table.find("0x0db\tU+2588\n"), std::string::npos);
}

// The suite's own file takes the code page 437 characters 8 pixels wide, and only those.
TEST(FontConvOutlineClientTest, TheFontFileTakesWidthEightOnly) {
  const std::string font = HostFile(kDejaVuMono);
  if (font.empty()) GTEST_SKIP() << kDejaVuMono << " is not installed";
  const RunResult good =
      RunProgram({.program = "fontconv", .args = {"MONO.TTF", "OUT.FNT"}, .files = {{"MONO.TTF", font}}});
  EXPECT_EQ(good.status, 0) << good.out << good.err;
  EXPECT_EQ(good.files.count("OUT.FNT"), 1u);
  const RunResult wide = RunProgram(
      {.program = "fontconv", .args = {"MONO.TTF", "OUT.FNT", "/W9"}, .files = {{"MONO.TTF", font}}});
  EXPECT_EQ(wide.status, 1);
  EXPECT_NE(wide.out.find("ERROR: The glyphs are 9 pixels wide; a font file holds 8.\n"), std::string::npos)
      << wide.out;
  EXPECT_EQ(wide.files.count("OUT.FNT"), 0u);
  const RunResult set = RunProgram({.program = "fontconv",
                                    .args = {"MONO.TTF", "OUT.FNT", "/C:latin1"},
                                    .files = {{"MONO.TTF", font}}});
  EXPECT_EQ(set.status, 1);
  EXPECT_NE(set.out.find("/C is not for it."), std::string::npos) << set.out;
}

}  // namespace
}  // namespace suite_test
