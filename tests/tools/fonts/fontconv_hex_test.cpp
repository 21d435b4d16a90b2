// FONTCONV to and from GNU Unifont's .hex with installed console fonts and Debian's
// unifont.hex: every code point keeps its drawing through the hex file and back, the hex
// file written again is the same file, and a font the format cannot hold is refused with
// the reason.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "gzip_data.h"
#include "program_runner.h"
#include "psf_font.h"

namespace suite_test {
namespace {

using namespace velkore::fonts;

// Reads the whole file from the console font directory. A font that is not there opens no stream,
// so the range of the iterators is empty, and the tests take the empty string to mean "not
// installed".
std::string InstalledFont(const std::string& name) {
  std::ifstream in(std::filesystem::path("/usr/share/consolefonts") / name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Each code point's drawing, as its rows.
std::map<char32_t, std::string> Drawings(const std::string& psf_file) {
  // psf starts as the file's own bytes. Only a gzip file replaces them with its decompressed
  // contents, capped at kLargestFontInput, so plain and gzipped PSF files both reach ReadPsfFont.
  std::string psf = psf_file, error;
  const auto bytes = [](const std::string& s) {
    return std::span(reinterpret_cast<const std::uint8_t*>(s.data()), s.size());
  };
  if (IsGzip(bytes(psf_file))) Gunzip(bytes(psf_file), kLargestFontInput, psf, error);
  const GlyphFontRead read = ReadPsfFont(bytes(psf));
  EXPECT_TRUE(read.Succeeded()) << read.error;
  std::map<char32_t, std::string> drawings;
  // emplace never overwrites. When a code point is listed under two glyphs, the map keeps the
  // lower-numbered glyph's rows, each drawing GlyphBytes() bytes long.
  for (int glyph = 0; glyph < read.font.GlyphCount(); ++glyph) {
    const auto* rows = reinterpret_cast<const char*>(read.font.Glyph(glyph));
    for (const char32_t c : read.font.codes[glyph].singles) {
      drawings.emplace(c, std::string(rows, read.font.GlyphBytes()));
    }
  }
  // Keyed by code point, two maps compare equal when the fonts draw the same characters alike,
  // even if the glyphs are stored in a different order.
  return drawings;
}

// name labels the test, font is a file in the console font directory, and via is the intermediate
// file whose extension chooses the format.
struct HexTrip {
  const char* name;
  const char* font;
  const char* via;
};

class FontConvHexTest : public testing::TestWithParam<HexTrip> {};

// Three runs: the installed font to via, via back to OUT.PSF, and OUT.PSF to AGAIN.HEX. The first
// pair checks the drawings; the last checks that writing hex is repeatable.
TEST_P(FontConvHexTest, EveryCodePointKeepsItsDrawing) {
  const HexTrip& trip = GetParam();
  const std::string original = InstalledFont(trip.font);
  if (original.empty()) GTEST_SKIP() << trip.font << " is not installed";
  const RunResult out = RunProgram(
      {.program = "fontconv", .args = {"IN.PSF.GZ", trip.via}, .files = {{"IN.PSF.GZ", original}}});
  ASSERT_EQ(out.status, 0) << out.out << out.err;
  // For the gzip trip this is compressed data, while the comparison below needs the uncompressed
  // text.
  const std::string& hex = out.files.at(trip.via);
  const RunResult psf = RunProgram(
      {.program = "fontconv", .args = {trip.via, "OUT.PSF"}, .files = {{trip.via, hex}}});
  ASSERT_EQ(psf.status, 0) << psf.out << psf.err;
  EXPECT_TRUE(Drawings(psf.files.at("OUT.PSF")) == Drawings(original));
  const RunResult again = RunProgram({.program = "fontconv",
                                      .args = {"OUT.PSF", "AGAIN.HEX"},
                                      .files = {{"OUT.PSF", psf.files.at("OUT.PSF")}}});
  ASSERT_EQ(again.status, 0) << again.out << again.err;
  // AGAIN.HEX has no .gz, so it is written plain. The first hex is decompressed into first when it
  // is gzip, and used as it is otherwise, before the two are compared byte for byte.
  std::string first = hex, error;
  if (IsGzip({reinterpret_cast<const std::uint8_t*>(hex.data()), hex.size()})) {
    Gunzip({reinterpret_cast<const std::uint8_t*>(hex.data()), hex.size()}, kLargestFontInput, first,
           error);
  }
  EXPECT_TRUE(again.files.at("AGAIN.HEX") == first) << "the hex file written again differs";
}

INSTANTIATE_TEST_SUITE_P(
    InstalledFonts, FontConvHexTest,
    testing::Values(HexTrip{"latin_256", "Lat15-Terminus16.psf.gz", "VIA.HEX"},
                    HexTrip{"unicode_512", "Uni2-VGA16.psf.gz", "VIA.HEX"},
                    HexTrip{"gzip", "Lat15-Terminus16.psf.gz", "VIA.hex.gz"}),
    [](const testing::TestParamInfo<HexTrip>& info) { return info.param.name; });

// Lat2-Terminus12x6 has 6x12 cells, which is neither size the message allows. The run must fail
// with status 1 and must leave no OUT.HEX behind.
TEST(FontConvHexRefusalTest, AFontOfOtherRowsIsRefusedWithTheReason) {
  const std::string original = InstalledFont("Lat2-Terminus12x6.psf.gz");
  if (original.empty()) GTEST_SKIP() << "not installed";
  const RunResult run = RunProgram(
      {.program = "fontconv", .args = {"IN.PSF.GZ", "OUT.HEX"}, .files = {{"IN.PSF.GZ", original}}});
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.out.find("ERROR: A .hex font holds glyphs of 8x16 or 16x16; this font's are 6x12.\n"),
            std::string::npos)
      << run.out;
  EXPECT_EQ(run.files.count("OUT.HEX"), 0u);
}

// Debian's unifont.hex, cut to a range of code points: a font holds 512 glyphs.
std::string UnifontRange(char32_t first, char32_t last) {
  // Each line starts with its code point in hex before the colon. stoul with base 16 parses that
  // prefix, and the line is kept, with its newline restored, when the code lies within first..last
  // inclusive. A missing file yields an empty range.
  std::ifstream in("/usr/share/unifont/unifont.hex");
  std::string line, range;
  while (std::getline(in, line)) {
    const char32_t code = static_cast<char32_t>(std::stoul(line.substr(0, line.find(':')), nullptr, 16));
    if (code >= first && code <= last) range += line + "\n";
  }
  return range;
}

// first and last bound an inclusive range of code points taken from unifont.hex. via names the
// intermediate file.
struct UnifontTrip {
  const char* name;
  char32_t first, last;
  const char* via;
};

class FontConvUnifontTest : public testing::TestWithParam<UnifontTrip> {};

// A range of one width comes back byte for byte through the other format and back.
TEST_P(FontConvUnifontTest, ComesBackByteForByte) {
  // unifont.hex goes to via and back to OUT.HEX. The result must equal the cut text exactly, so
  // the line order and digit case written out must match Debian's file.
  const UnifontTrip& trip = GetParam();
  const std::string hex = UnifontRange(trip.first, trip.last);
  if (hex.empty()) GTEST_SKIP() << "unifont is not installed";
  const RunResult out =
      RunProgram({.program = "fontconv", .args = {"IN.HEX", trip.via}, .files = {{"IN.HEX", hex}}});
  ASSERT_EQ(out.status, 0) << out.out << out.err;
  const RunResult back = RunProgram(
      {.program = "fontconv", .args = {trip.via, "OUT.HEX"}, .files = {{trip.via, out.files.at(trip.via)}}});
  ASSERT_EQ(back.status, 0) << back.out << back.err;
  EXPECT_TRUE(back.files.at("OUT.HEX") == hex) << "the hex file written back differs";
}

// The CJK range 4E00..4FFF is exactly 512 code points, which the test names give as wide. The
// Latin range is given as narrow. Each case keeps to one width.
INSTANTIATE_TEST_SUITE_P(
    Unifont, FontConvUnifontTest,
    testing::Values(UnifontTrip{"latin_narrow_psf", 0xAE, 0x2AF, "VIA.PSF"},
                    UnifontTrip{"latin_narrow_pcf", 0xAE, 0x2AF, "VIA.PCF"},
                    UnifontTrip{"cjk_wide_psf", 0x4E00, 0x4FFF, "VIA.PSF"},
                    UnifontTrip{"cjk_wide_hex_gzip", 0x4E00, 0x4FFF, "VIA.hex.gz"}),
    [](const testing::TestParamInfo<UnifontTrip>& info) { return info.param.name; });

// A range of both widths reads as a font 16 wide, each narrow glyph in the left half.
TEST(FontConvUnifontMixedTest, NarrowGlyphsSitAtTheLeftOfAWideCell) {
  // This range mixes widths, and the program is expected to report a 16x16 font.
  const std::string hex = UnifontRange(0x00, 0x7F);
  if (hex.empty()) GTEST_SKIP() << "unifont is not installed";
  const RunResult out =
      RunProgram({.program = "fontconv", .args = {"IN.HEX", "OUT.PSF"}, .files = {{"IN.HEX", hex}}});
  ASSERT_EQ(out.status, 0) << out.out << out.err;
  EXPECT_NE(out.out.find("Font dimensions: 16x16\n"), std::string::npos) << out.out;
  const std::map<char32_t, std::string> drawings = Drawings(out.files.at("OUT.PSF"));
  // "A" (U+0041, 8 wide): each row its byte and a blank right half.
  const std::string line = hex.substr(hex.find("\n0041:") + 6, 32);
  std::string rows;
  // Each digit pair becomes the row's left byte, followed by a zero right byte, because a 16-wide
  // row takes two bytes. For example, "18" becomes 0x18 0x00.
  for (std::size_t i = 0; i < line.size(); i += 2) {
    rows += static_cast<char>(std::stoi(line.substr(i, 2), nullptr, 16));
    rows += '\0';
  }
  EXPECT_EQ(drawings.at(0x41), rows);
}

}  // namespace
}  // namespace suite_test
