// FONTCONV's PCF and OTB output read back by FreeType, the rasteriser desktops and the X server's
// tools load bitmap fonts with: every code point of installed console fonts renders as
// the source draws it, bit for bit, in its cell on the baseline.
#include <ft2build.h>
#include FT_FREETYPE_H

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <span>

#include "gzip_data.h"
#include "program_runner.h"
#include "psf_font.h"

namespace suite_test {
namespace {

using namespace velkore::fonts;

std::string InstalledFont(const std::string& name) {
  std::ifstream in(std::filesystem::path("/usr/share/consolefonts") / name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::span<const std::uint8_t> View(const std::string& bytes) {
  return {reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()};
}

GlyphFont SourceFont(const std::string& gz) {
  std::string psf, error;
  EXPECT_TRUE(Gunzip(View(gz), kLargestFontInput, psf, error)) << error;
  GlyphFontRead read = ReadPsfFont(View(psf));
  EXPECT_TRUE(read.Succeeded()) << read.error;
  return std::move(read.font);
}

// A font file loaded by FreeType from memory, at its one bitmap size.
class FreeTypeFace {
 public:
  explicit FreeTypeFace(const std::string& bytes) : bytes_(bytes) {
    EXPECT_EQ(FT_Init_FreeType(&library_), 0);
    error_ = FT_New_Memory_Face(library_, reinterpret_cast<const FT_Byte*>(bytes_.data()),
                                static_cast<FT_Long>(bytes_.size()), 0, &face_);
    if (error_ == 0 && face_->num_fixed_sizes > 0) error_ = FT_Select_Size(face_, 0);
  }
  ~FreeTypeFace() {
    if (face_ != nullptr) FT_Done_Face(face_);
    FT_Done_FreeType(library_);
  }
  FT_Error Error() const { return error_; }
  FT_Face Face() const { return face_; }

  // Renders the character; the pixel at (x, y) of a cell whose baseline is `ascent` rows
  // below its top, as FreeType puts the bitmap there. Empty when it has no glyph.
  std::optional<std::vector<bool>> Cell(char32_t c, int width, int height, int ascent) {
    const FT_UInt index = FT_Get_Char_Index(face_, c);
    if (index == 0 || FT_Load_Glyph(face_, index, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO) != 0) {
      return std::nullopt;
    }
    const FT_GlyphSlot slot = face_->glyph;
    const FT_Bitmap& bitmap = slot->bitmap;
    std::vector<bool> cell(std::size_t(width) * height);
    for (unsigned row = 0; row < bitmap.rows; ++row) {
      for (unsigned column = 0; column < bitmap.width; ++column) {
        const std::uint8_t byte = bitmap.buffer[row * bitmap.pitch + column / 8];
        if ((byte & (0x80 >> column % 8)) == 0) continue;
        const int x = slot->bitmap_left + int(column), y = ascent - slot->bitmap_top + int(row);
        // Ink outside the cell is a fault: mark it where no source pixel can match it.
        if (x < 0 || x >= width || y < 0 || y >= height) return std::vector<bool>{};
        cell[std::size_t(y) * width + x] = true;
      }
    }
    return cell;
  }

 private:
  std::string bytes_;
  FT_Library library_ = nullptr;
  FT_Face face_ = nullptr;
  FT_Error error_ = 0;
};

std::vector<bool> SourceCell(const GlyphFont& font, int glyph) {
  std::vector<bool> cell(std::size_t(font.width) * font.height);
  for (int y = 0; y < font.height; ++y) {
    for (int x = 0; x < font.width; ++x) cell[std::size_t(y) * font.width + x] = font.Pixel(glyph, x, y);
  }
  return cell;
}

struct Export {
  const char* name;
  const char* font;
  const char* output;
};

class FontConvFreeTypeTest : public testing::TestWithParam<Export> {};

TEST_P(FontConvFreeTypeTest, RendersEveryGlyphBitForBit) {
  const Export& test = GetParam();
  const std::string original = InstalledFont(test.font);
  if (original.empty()) GTEST_SKIP() << test.font << " is not installed";
  const RunResult run = RunProgram(
      {.program = "fontconv", .args = {"IN.PSF.GZ", test.output}, .files = {{"IN.PSF.GZ", original}}});
  ASSERT_EQ(run.status, 0) << run.out << run.err;
  FreeTypeFace face(run.files.at(test.output));
  ASSERT_EQ(face.Error(), 0);
  const GlyphFont source = SourceFont(original);
  ASSERT_EQ(face.Face()->num_fixed_sizes, 1);
  EXPECT_EQ(face.Face()->available_sizes[0].height, source.height);
  const int ascent = source.height - source.height / 4;
  int compared = 0;
  std::set<char32_t> seen;
  for (int glyph = 0; glyph < source.GlyphCount(); ++glyph) {
    for (const char32_t c : source.codes[glyph].singles) {
      if (c > 0xFFFF || !seen.insert(c).second) continue;  // the first glyph of a code point wins
      const auto cell = face.Cell(c, source.width, source.height, ascent);
      ASSERT_TRUE(cell.has_value()) << "no glyph for U+" << std::hex << std::uint32_t(c);
      EXPECT_TRUE(*cell == SourceCell(source, glyph)) << "U+" << std::hex << std::uint32_t(c);
      ++compared;
    }
  }
  EXPECT_GT(compared, 0);
}

INSTANTIATE_TEST_SUITE_P(
    InstalledFonts, FontConvFreeTypeTest,
    testing::Values(Export{"pcf_8x16", "Uni2-VGA16.psf.gz", "OUT.PCF"},
                    Export{"pcf_16x32_gzip", "Uni3-Terminus32x16.psf.gz", "OUT.pcf.gz"},
                    Export{"pcf_6x12", "Lat2-Terminus12x6.psf.gz", "OUT.PCF"},
                    Export{"otb_8x16", "Uni2-VGA16.psf.gz", "OUT.OTB"},
                    Export{"otb_16x32", "Uni3-Terminus32x16.psf.gz", "OUT.otb"},
                    Export{"otb_6x12", "Lat2-Terminus12x6.psf.gz", "OUT.OTB"}),
    [](const testing::TestParamInfo<Export>& info) { return info.param.name; });

// fontconfig lists the OTB by the family FONTCONV named it after the file, at the cell's
// pixel size, monospaced (spacing 100).
TEST(FontConvFontconfigTest, ListsTheOtbWithItsFamilyAndPixelSize) {
  if (std::system("command -v fc-scan >/dev/null 2>&1") != 0) GTEST_SKIP() << "no fc-scan";
  const std::string original = InstalledFont("Uni3-Terminus32x16.psf.gz");
  if (original.empty()) GTEST_SKIP() << "not installed";
  const RunResult run = RunProgram(
      {.program = "fontconv", .args = {"IN.PSF.GZ", "Big Term.otb"}, .files = {{"IN.PSF.GZ", original}}});
  ASSERT_EQ(run.status, 0) << run.out << run.err;
  const std::filesystem::path path =
      std::filesystem::temp_directory_path() / ("fontconv_fc_" + std::to_string(::getpid()) + ".otb");
  std::ofstream(path, std::ios::binary) << run.files.at("Big Term.otb");
  const std::string command =
      "fc-scan --format '%{family}|%{pixelsize}|%{spacing}' '" + path.string() + "'";
  std::string listed;
  if (FILE* pipe = ::popen(command.c_str(), "r")) {
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) listed += buffer;
    ::pclose(pipe);
  }
  std::filesystem::remove(path);
  EXPECT_EQ(listed, "Big Term|32|100");
}

}  // namespace
}  // namespace suite_test
