// FONTCONV among PSF, BDF and PNG sheets with installed console fonts that no font file
// holds (16 and 6 pixels wide, 512 glyphs): every glyph comes back pixel for pixel, the
// Unicode as far as the format in between keeps it, and PSF1 refuses what it cannot hold.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "gzip_data.h"
#include "program_runner.h"
#include "psf_font.h"

namespace suite_test {
namespace {

using namespace velkore::fonts;
namespace fs = std::filesystem;

// Fonts come from the system's console font directory, so each test skips rather than fails on a
// machine that lacks the font it names.
const fs::path kConsoleFonts = "/usr/share/consolefonts";

// Reads the gzip file whole and unpacks it, capped at kLargestFontInput, and throws away Gunzip's
// error text. Callers take an empty result to mean the font is not installed.
std::string InstalledFont(const std::string& name) {
  std::ifstream in(kConsoleFonts / name, std::ios::binary);
  const std::string gz{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  std::string content, error;
  Gunzip({reinterpret_cast<const std::uint8_t*>(gz.data()), gz.size()}, kLargestFontInput, content,
         error);
  return content;
}

// A parse failure is recorded as a non-fatal failure carrying the reader's error. The font is
// still returned, so the comparisons that follow go on running.
GlyphFont ReadFont(const std::string& psf) {
  GlyphFontRead read = ReadPsfFont({reinterpret_cast<const std::uint8_t*>(psf.data()), psf.size()});
  EXPECT_TRUE(read.Succeeded()) << read.error;
  return read.font;
}

// Width, height and glyph count are compared first, so both fonts are indexed over the same
// ranges. The first differing pixel ends the walk with false, without saying which glyph it was
// in.
bool SamePixels(const GlyphFont& a, const GlyphFont& b) {
  if (a.width != b.width || a.height != b.height || a.GlyphCount() != b.GlyphCount()) return false;
  for (int glyph = 0; glyph < a.GlyphCount(); ++glyph) {
    for (int y = 0; y < a.height; ++y) {
      for (int x = 0; x < a.width; ++x) {
        if (a.Pixel(glyph, x, y) != b.Pixel(glyph, x, y)) return false;
      }
    }
  }
  return true;
}

// What the file in between keeps of the Unicode table. kEverything means a byte-identical round
// trip. kFirstCodePoints means each glyph keeps only its first single code point. kNoCodes means
// no codes come back at all.
enum class Keeps { kEverything, kFirstCodePoints, kNoCodes };

// The name becomes the test's suffix. The options go only to the first conversion, after the two
// file names.
struct Trip {
  const char* name;
  const char* font;
  const char* via;  // the file in between
  std::vector<std::string> options;
  Keeps keeps;
};

class FontConvWholeFontTest : public testing::TestWithParam<Trip> {};

TEST_P(FontConvWholeFontTest, ComesBackGlyphForGlyph) {
  const Trip& trip = GetParam();
  const std::string original = InstalledFont(trip.font);
  if (original.empty()) GTEST_SKIP() << trip.font << " is not installed";
  // First run converts the installed font into trip.via, with the trip's options.
  std::vector<std::string> there = {"IN.PSF", trip.via};
  there.insert(there.end(), trip.options.begin(), trip.options.end());
  const RunResult out = RunProgram({.program = "fontconv", .args = there, .files = {{"IN.PSF", original}}});
  ASSERT_EQ(out.status, 0) << out.out << out.err;
  // Second run gets only the file in between, without options, so nothing of the original can leak
  // into OUT.PSF.
  const RunResult back = RunProgram(
      {.program = "fontconv", .args = {trip.via, "OUT.PSF"}, .files = {{trip.via, out.files.at(trip.via)}}});
  ASSERT_EQ(back.status, 0) << back.out << back.err;
  const std::string& result = back.files.at("OUT.PSF");
  // A PSF-to-PSF copy must reproduce the whole file, header and Unicode table included.
  if (trip.keeps == Keeps::kEverything) {
    EXPECT_EQ(result, original);
    return;
  }
  const GlyphFont before = ReadFont(original), after = ReadFont(result);
  EXPECT_TRUE(SamePixels(before, after));
  for (int glyph = 0; glyph < after.GlyphCount(); ++glyph) {
    const std::vector<char32_t>& singles = before.codes[glyph].singles;
    // For example, under kFirstCodePoints a glyph whose singles are {0x41, 0xC5} is expected back
    // as {{0x41}, {}}. A glyph with no singles, and every glyph under kNoCodes, is expected with
    // empty codes.
    const GlyphCodes expected =
        trip.keeps == Keeps::kNoCodes || singles.empty() ? GlyphCodes{} : GlyphCodes{{singles[0]}, {}};
    EXPECT_EQ(after.codes[glyph], expected) << "glyph " << glyph;
  }
}

// The two Terminus fonts cover a 16-pixel-wide font with 512 glyphs and a 6-pixel-wide one. The
// sheet runs with and without /L must both give the same pixels back.
INSTANTIATE_TEST_SUITE_P(
    InstalledFonts, FontConvWholeFontTest,
    testing::Values(
        Trip{"wide_512_psf2", "Uni3-Terminus32x16.psf.gz", "COPY.PSF", {}, Keeps::kEverything},
        Trip{"wide_512_bdf", "Uni3-Terminus32x16.psf.gz", "VIA.BDF", {}, Keeps::kFirstCodePoints},
        Trip{"wide_512_bdf_gzip", "Uni3-Terminus32x16.psf.gz", "VIA.bdf.gz", {}, Keeps::kFirstCodePoints},
        Trip{"wide_512_sheet", "Uni3-Terminus32x16.psf.gz", "VIA.PNG", {}, Keeps::kNoCodes},
        Trip{"wide_512_sheet_labelled", "Uni3-Terminus32x16.psf.gz", "VIA.PNG", {"/L"}, Keeps::kNoCodes},
        Trip{"narrow_bdf", "Lat2-Terminus12x6.psf.gz", "VIA.BDF", {}, Keeps::kFirstCodePoints},
        Trip{"narrow_sheet", "Lat2-Terminus12x6.psf.gz", "VIA.PNG", {}, Keeps::kNoCodes},
        Trip{"psf1_512_sheet", "Uni2-Fixed16.psf.gz", "VIA.PNG", {"/L"}, Keeps::kNoCodes}),
    [](const testing::TestParamInfo<Trip>& info) { return info.param.name; });

// /1 asks for PSF1 output. The 16x32 font must end with status 1, a message giving the glyph count
// and size, and no OUT.PSF at all.
TEST(FontConvWholeFontRefusalTest, Psf1RefusesAWideFontWithTheReason) {
  const std::string original = InstalledFont("Uni3-Terminus32x16.psf.gz");
  if (original.empty()) GTEST_SKIP() << "not installed";
  const RunResult run = RunProgram(
      {.program = "fontconv", .args = {"IN.PSF", "OUT.PSF", "/1"}, .files = {{"IN.PSF", original}}});
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.out.find("ERROR: PSF1 holds 256 or 512 glyphs 8 pixels wide; this font has 512 "
                         "glyphs of 16x32.\n"),
            std::string::npos)
      << run.out;
  EXPECT_EQ(run.files.count("OUT.PSF"), 0u);
}

}  // namespace
}  // namespace suite_test
