// PSF and BDF fonts whole in the font object: every console font installed here
// (/usr/share/consolefonts) opens and saves back byte for byte, a change touches only the
// glyph it was made in, a code point added is what the console tools' psfxtable lists,
// and a font the font file cannot hold is refused as one and kept.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "bdf_font.h"
#include "font.h"
#include "gzip_data.h"
#include "machine_fixture.h"
#include "psf_font.h"
#include "temp_drive.h"

namespace suite_test {
namespace {

using namespace velkore;
namespace fs = std::filesystem;

// This host directory is scanned by the round-trip test and opened by the parameterised tests,
// which skip when it or their font is absent.
const fs::path kConsoleFonts = "/usr/share/consolefonts";

// Reads the whole file in binary mode, so its bytes come back without newline translation.
std::string HostFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Views the string's bytes as uint8_t without copying. The span holds only while `text` lives
// unchanged.
std::span<const std::uint8_t> AsBytes(const std::string& text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// Uses the same size limit as the font loader. Any gzip error gives an empty string, so a
// comparison against it simply fails.
std::string Gunzipped(const std::string& bytes) {
  std::string content, error;
  if (!fonts::Gunzip(AsBytes(bytes), fonts::kLargestFontInput, content, error)) return {};
  return content;
}

class GlyphFontObjectTest : public TempDriveTest {
 protected:
  void SetUp() override {
    // The base drive setup runs first and the machine is powered on after it, before any test
    // touches font_.
    TempDriveTest::SetUp();
    PowerOnMachine();
  }

  // Loads an installed console font, as its gzip file; false when it is not installed.
  bool LoadConsoleFont(const std::string& name, std::string& error) {
    // Returns false both when the font is not installed and when loading fails. Only a failed load
    // fills `error`.
    const fs::path path = kConsoleFonts / name;
    if (!fs::exists(path)) return false;
    // The host file is copied onto the temp drive as IN.GZ and loaded from there by its drive
    // name.
    MakeFile("IN.GZ", HostFile(path));
    return font_.LoadGlyphFont("IN.GZ", error);
  }

  TFont font_{"EDITFONT"};
};

// Each .psf.gz or .psfu.gz font is loaded, saved as PSF and compared with its own decompressed
// bytes. Failures are collected with their reason, so one bad font does not hide the others.
TEST_F(GlyphFontObjectTest, EveryInstalledConsoleFontSavesBackByteForByte) {
  if (!fs::is_directory(kConsoleFonts)) GTEST_SKIP() << kConsoleFonts << " is missing";
  int fonts_seen = 0, identical = 0;
  std::vector<std::string> failures;
  for (const auto& entry : fs::directory_iterator(kConsoleFonts)) {
    const std::string name = entry.path().filename().string();
    // Files with other endings are neither loaded nor counted.
    if (!name.ends_with(".psf.gz") && !name.ends_with(".psfu.gz")) continue;
    ++fonts_seen;
    std::string error;
    if (!LoadConsoleFont(name, error)) {
      failures.push_back(name + ": " + error);
      continue;
    }
    if (!font_.SaveGlyphFont("OUT.PSF") ||
        ReadHostFile("OUT.PSF") != Gunzipped(HostFile(entry.path()))) {
      failures.push_back(name + ": not saved back as it was");
      continue;
    }
    ++identical;
  }
  EXPECT_TRUE(failures.empty()) << testing::PrintToString(failures);
  // The counts are printed and also recorded as test properties, so the report shows how many
  // fonts were covered even when all pass.
  std::printf("%d of %d installed console fonts open and save back byte for byte\n", identical,
              fonts_seen);
  RecordProperty("identical", identical);
  RecordProperty("fonts", fonts_seen);
}

// Names the one pixel to flip: the font file, the glyph index, and the column x and row y within
// that glyph.
struct PixelCase {
  const char* font;
  int glyph, x, y;
};

class GlyphFontPixelTest : public GlyphFontObjectTest,
                           public testing::WithParamInterface<PixelCase> {};

// The file saved is the one read with that one bit flipped in that glyph's rows.
TEST_P(GlyphFontPixelTest, OneToggledPixelChangesExactlyThatGlyph) {
  const PixelCase& c = GetParam();
  std::string error;
  if (!LoadConsoleFont(c.font, error)) GTEST_SKIP() << c.font << " is not installed " << error;
  const fonts::GlyphFontRead read = fonts::ReadPsfFont(AsBytes(Gunzipped(HostFile(kConsoleFonts / c.font))));
  ASSERT_TRUE(read.Succeeded());
  const fonts::GlyphFont& original = read.font;
  ASSERT_EQ(font_.GetWidth(), original.width);
  ASSERT_EQ(font_.GetGlyphCount(), original.GlyphCount());
  // The pixel's byte in the bitmap is glyph * GlyphBytes + y * RowBytes + x / 8. For the 16x32
  // case (glyph 65, pixel 15, 31), rows are 2 bytes and glyphs 64, so the byte is 65 * 64 + 31 * 2
  // + 1 = 4223 and the bit is 0x80 >> 7 = 0x01.
  const std::size_t byte = c.glyph * original.GlyphBytes() + c.y * original.RowBytes() + c.x / 8;
  font_.GetBitmap()[byte] ^= static_cast<std::uint8_t>(0x80 >> c.x % 8);
  ASSERT_TRUE(font_.SaveGlyphFont("OUT.PSF"));
  std::string expected = Gunzipped(HostFile(kConsoleFonts / c.font));
  // The reference is re-read from the installed file rather than taken from font_. Its bitmap is
  // expected right after the PSF header, so the same bit is flipped at the header size plus
  // `byte`.
  expected[original.psf.header.size() + byte] ^= static_cast<char>(0x80 >> c.x % 8);
  EXPECT_EQ(ReadHostFile("OUT.PSF"), expected);
}

// Each case is skipped, not failed, when its font is not installed.
INSTANTIATE_TEST_SUITE_P(
    InstalledFonts, GlyphFontPixelTest,
    testing::Values(PixelCase{"Lat2-Terminus32x16.psf.gz", 65, 15, 31},  // 16 wide, last pixel
                    PixelCase{"Lat2-Terminus12x6.psf.gz", 200, 5, 0},      // 6 wide, 1 byte a row
                    PixelCase{"Uni3-Terminus32x16.psf.gz", 511, 8, 16},    // glyph 511 of 512
                    PixelCase{"Uni2-Fixed16.psf.gz", 300, 0, 7}));         // PSF1, 512 glyphs

// `command -v` exits with 0 only when the shell can find psfxtable.
bool HasPsfxtable() { return std::system("command -v psfxtable >/dev/null 2>&1") == 0; }

// Collects everything the command writes to stdout. A failed popen gives an empty string, and the
// command's exit status is ignored.
std::string CommandOutput(const std::string& command) {
  std::string out;
  std::FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return out;
  char buffer[4096];
  for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, got);
  pclose(pipe);
  return out;
}

// psfxtable's line for one glyph, "0x041\tU+0041 U+0391 ...".
std::string TableLine(const std::string& table, int glyph) {
  // The lead is "0x", at least three lowercase hex digits and a tab, so glyph 65 gives "0x041\t"
  // and glyph 300 gives "0x12c\t". With no matching line the result is empty, and the find at the
  // end fails.
  char lead[16];
  std::snprintf(lead, sizeof lead, "0x%03x\t", glyph);
  std::istringstream lines(table);
  for (std::string line; std::getline(lines, line);) {
    if (line.starts_with(lead)) return line;
  }
  return {};
}

struct CodeCase {
  const char* font;
  int glyph;
  fonts::GlyphCodes added;
  const char* listed;  // as psfxtable writes it
};

class GlyphFontCodeTest : public GlyphFontObjectTest,
                          public testing::WithParamInterface<CodeCase> {};

TEST_P(GlyphFontCodeTest, AddedCodePointIsListedByPsfxtable) {
  if (!HasPsfxtable()) GTEST_SKIP() << "psfxtable is missing (kbd)";
  const CodeCase& c = GetParam();
  std::string error;
  if (!LoadConsoleFont(c.font, error)) GTEST_SKIP() << c.font << " is not installed " << error;
  // The added codes are appended to the glyph's current codes rather than replacing them.
  fonts::GlyphCodes codes = font_.GetGlyphCodes(c.glyph);
  codes.singles.insert(codes.singles.end(), c.added.singles.begin(), c.added.singles.end());
  codes.sequences.insert(codes.sequences.end(), c.added.sequences.begin(), c.added.sequences.end());
  ASSERT_TRUE(font_.SetGlyphCodes(c.glyph, codes));
  ASSERT_TRUE(font_.SaveGlyphFont("OUT.PSF"));
  // psfxtable reads a host file, so the saved font is copied off the temp drive under a name
  // unique to this process and removed after the command.
  const fs::path saved = fs::temp_directory_path() / ("glyph_font_test_" + std::to_string(getpid()));
  std::ofstream(saved, std::ios::binary) << ReadHostFile("OUT.PSF");
  const std::string table = CommandOutput("psfxtable -nt -ot - <'" + saved.string() + "'");
  fs::remove(saved);
  EXPECT_NE(TableLine(table, c.glyph).find(c.listed), std::string::npos) << TableLine(table, c.glyph);
}

INSTANTIATE_TEST_SUITE_P(
    InstalledFonts, GlyphFontCodeTest,
    testing::Values(CodeCase{"Lat2-Terminus32x16.psf.gz", 65, {{0xE041}, {}}, "U+e041"},
                    CodeCase{"Uni2-Fixed16.psf.gz", 300, {{0xE0AC}, {}}, "U+e0ac"},
                    CodeCase{"Lat2-Terminus32x16.psf.gz", 66, {{}, {U"B\u0301"}}, "U+0042, U+0301"}));

// A 16x32 font does not fit the 8-wide font file. SaveToFile refuses it, the glyphs stay loaded at
// 2 bytes a row and 32 rows (64 bytes each), and SetActive(true) leaves it inactive.
TEST_F(GlyphFontObjectTest, FontTheFontFileCannotHoldIsRefusedAndKept) {
  std::string error;
  if (!LoadConsoleFont("Lat2-Terminus32x16.psf.gz", error)) GTEST_SKIP() << "not installed";
  EXPECT_EQ(font_.FontFileRefusal(),
            "A font file holds 256 glyphs 8 pixels wide; this font has 256 glyphs of 16x32.");
  EXPECT_FALSE(font_.SaveToFile("OUT.FNT"));
  EXPECT_EQ(font_.GetWidth(), 16);
  EXPECT_EQ(font_.BitmapLength(), 256u * 64);
  EXPECT_NE(font_.GetBitmap(), nullptr);
  font_.SetActive(true);
  EXPECT_FALSE(font_.GetActive());
}

TEST_F(GlyphFontObjectTest, Psf1FontRefusesACodePointItCannotStore) {
  std::string error;
  if (!LoadConsoleFont("Uni2-Fixed16.psf.gz", error)) GTEST_SKIP() << "not installed";
  // SetGlyphCodes accepts U+1F600, but a PSF1 Unicode table stores 16-bit values, so only the save
  // is refused.
  ASSERT_TRUE(font_.SetGlyphCodes(300, {{0x1F600}, {}}));
  EXPECT_FALSE(font_.SaveGlyphFont("OUT.PSF"));
}

// A BDF font of 12x20 glyphs, written afresh, read and written back: the same text, and
// a toggled pixel rewrites only that glyph.
TEST(GlyphFontBdfTest, WideFontComesBackAndAChangeTouchesOneGlyph) {
  // Glyphs of 12x20 are 2 bytes a row, and the low 4 bits of each row's second byte lie beyond the
  // width. The pattern (at * 7) & 0xF0 keeps only high nibbles, so no stray bit stands in the way
  // of an exact round trip. Each glyph gets one code point from U+0100 up.
  fonts::GlyphFont made;
  made.format = fonts::GlyphFontFormat::kBdf;
  made.width = 12;
  made.height = 20;
  for (int glyph = 0; glyph < 300; ++glyph) made.codes.push_back({{char32_t(0x100 + glyph)}, {}});
  made.bitmap.resize(300 * made.GlyphBytes());
  for (std::size_t at = 0; at < made.bitmap.size(); ++at) made.bitmap[at] = (at * 7) & 0xF0;
  const std::string bdf = fonts::WriteBdfFont(made, "wide");
  fonts::GlyphFontRead read = fonts::ReadBdfFont(AsBytes(bdf));
  ASSERT_TRUE(read.Succeeded()) << read.error;
  EXPECT_EQ(read.font.bitmap, made.bitmap);
  EXPECT_EQ(read.font.codes, made.codes);
  // Writing the read font under a different name reproduces the first text, so the name argument
  // does not change the output for a font that came from BDF.
  EXPECT_EQ(fonts::WriteBdfFont(read.font, "other"), bdf);
  // Flips pixel (11, 19) of glyph 7, its last column and last row.
  read.font.TogglePixel(7, 11, 19);
  fonts::GlyphFontRead again = fonts::ReadBdfFont(AsBytes(fonts::WriteBdfFont(read.font, "other")));
  ASSERT_TRUE(again.Succeeded()) << again.error;
  EXPECT_EQ(again.font.bitmap, read.font.bitmap);
  EXPECT_EQ(again.font.bdf.glyph_texts.size(), 300u);
  // Every other glyph's stored text is unchanged; glyph 7 is checked only through the bitmap
  // comparison above.
  for (int glyph = 0; glyph < 300; ++glyph) {
    if (glyph != 7) {
      EXPECT_EQ(again.font.bdf.glyph_texts[glyph], read.font.bdf.glyph_texts[glyph]);
    }
  }
}

// A BDF file that breaks off or breaks a rule is refused with the reason, never read as
// an empty font.
TEST(GlyphFontBdfTest, BrokenFilesAreRefusedWithTheReason) {
  // Properties valid up to their end. The cases are: STARTFONT alone, no STARTFONT at all,
  // ENDPROPERTIES misspelled with a glyph cut off before ENDCHAR, and CHARS 2 with only one glyph
  // given.
  const std::string head =
      "STARTFONT 2.1\nFONTBOUNDINGBOX 8 4 0 -1\nSTARTPROPERTIES 1\nFONT_ASCENT 3\n";
  for (const std::string& broken :
       {std::string("STARTFONT 2.1\n"), std::string("not a font\n"),
        head + "ENDPROPERTIAS\nCHARS 1\nSTARTCHAR A\nENCODING 65\nBBX 8 4 0 -1\nBITMAP\n00\n",
        head + "ENDPROPERTIES\nCHARS 2\nSTARTCHAR A\nENCODING 65\nBBX 8 4 0 -1\nBITMAP\n"
               "00\n00\n00\n00\nENDCHAR\nENDFONT\n"}) {
    const fonts::GlyphFontRead read = fonts::ReadBdfFont(AsBytes(broken));
    EXPECT_FALSE(read.Succeeded()) << broken;
    EXPECT_EQ(read.font.GlyphCount(), 0) << broken;
  }
}

}  // namespace
}  // namespace suite_test
