// GLYFORGE on the Linux console's fonts, end to end: PSF2 and PSF1 fonts of 512 glyphs
// with Unicode tables, gzip-compressed or not, and BDF fonts, loaded by their content,
// edited with the keys, saved in each format and compared with the originals. Made-up
// fonts shaped as the installed ones are (foreign_bytes.h), so nothing depends on the
// machine's console fonts; one installed font is tried as well where it is there.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "bdf_font.h"
#include "cp437.h"
#include "font_fixtures.h"
#include "foreign_bytes.h"
#include "gzip_data.h"
#include "designer_run.h"
#include "program_runner.h"
#include "psf_font.h"
#include "whole_fonts.h"

namespace suite_test {
namespace {

namespace fonts = velkore::fonts;

// The first pixel of the glyph shown ("A" at the start) toggled with the pixel cursor.
constexpr const char* kToggleFirstPixel = "wait:5 p wait:1 Space Esc wait:2 ";

// Save As: the name field's text (`offered`, the last name used) replaced by `name`;
// Enter in the field presses Save As.
std::string SaveAs(const std::string& offered, const std::string& name) {
  std::string keys = "a wait:30 ";
  for (std::size_t i = 0; i < offered.size(); ++i) keys += "Backspace ";
  return keys + "\"" + name + "\" Enter wait:10 ";
}

void ExpectShown(const std::string& dump, const std::vector<std::string>& texts) {
  for (const std::string& text : texts)
    EXPECT_NE(dump.find(text), std::string::npos) << text << "\n" << dump;
}

std::string Gunzipped(const std::string& bytes) {
  std::string content, error;
  EXPECT_TRUE(fonts::Gunzip(AsBytes(bytes), 1 << 20, content, error)) << error;
  return content;
}

// A bitmap in code page 437 order with the first pixel of "A" toggled.
std::string WithFirstPixelOfA(std::string bitmap, int height) {
  bitmap['A' * height] = static_cast<char>(bitmap['A' * height] ^ 0x80);
  return bitmap;
}

// A console font file (ConsolePsf) with the first pixel of the glyph of "A" toggled.
std::string ConsolePsfEdited(bool psf2, int height) {
  std::string file = ConsolePsf(psf2, height);
  const std::size_t at = (psf2 ? 32 : 4) + static_cast<std::size_t>(ConsoleGlyphOf('A')) * height;
  file[at] = static_cast<char>(file[at] ^ 0x80);
  return file;
}

fonts::ForeignRead Read(const std::string& bytes, bool psf) {
  const fonts::ForeignRead read =
      psf ? fonts::ReadPsf(AsBytes(bytes)) : fonts::ReadBdf(AsBytes(bytes));
  EXPECT_TRUE(read.Succeeded()) << read.error;
  return read;
}

std::string BitmapOf(const fonts::ForeignRead& read) {
  return {read.font.bitmap.begin(), read.font.bitmap.end()};
}

// A BDF font of code page 437's characters by Unicode, listed from the last code down,
// with two metadata lines as comments.
const std::vector<std::string> kBdfLines = {"TITLE=Hand Made", "AUTHOR=A Tester"};
std::string HandMadeBdf() {
  std::string bdf = "STARTFONT 2.1\n";
  for (const std::string& line : kBdfLines) bdf += "COMMENT " + line + "\n";
  bdf +=
      "FONT -misc-hand-medium-r-normal--16-160-75-75-c-80-iso10646-1\nSIZE 16 75 75\n"
      "FONTBOUNDINGBOX 8 16 0 -4\nSTARTPROPERTIES 4\nCHARSET_REGISTRY \"ISO10646\"\n"
      "CHARSET_ENCODING \"1\"\nFONT_ASCENT 12\nFONT_DESCENT 4\nENDPROPERTIES\nCHARS 256\n";
  const std::string raw = RawFont(16);
  for (int code = 255; code >= 0; --code) {
    bdf += "STARTCHAR c" + std::to_string(code) + "\nENCODING " +
           std::to_string(velkore::machine::kCp437ToUnicode[code]) + "\nBBX 8 16 0 -4\nBITMAP\n";
    for (int row = 0; row < 16; ++row) {
      static constexpr char kHex[] = "0123456789ABCDEF";
      const auto byte = static_cast<unsigned char>(raw[code * 16 + row]);
      bdf += std::string{kHex[byte >> 4], kHex[byte & 15], '\n'};
    }
    bdf += "ENDCHAR\n";
  }
  return bdf + "ENDFONT\n";
}

// A font file to start from, and what its edited copy must be in each format.
struct Source {
  bool whole;        // a font of 512 glyphs, edited whole: a font file cannot hold it
  std::string name;  // upper case, as the designer offers a name typed on the command line
  std::string file;
  int height;
  std::vector<std::string> lines;  // the metadata it carries
  std::string bitmap;              // its glyphs in code page 437 order
  std::string psf;                 // the PSF file it must give: the original's own layout
  std::string psf_name;            // the PSF file it is saved as
};

std::vector<Source> Sources() {
  return {
      {true,
       "CONSOLE.PSF.GZ",
       fonts::Gzip(ConsolePsf(true, 16)),
       16,
       {},
       ConsoleCp437Bitmap(16),
       ConsolePsfEdited(true, 16),
       "OUT.PSF.GZ"},
      {true,
       "CONSOLE.PSF",
       ConsolePsf(false, 14),
       14,
       {},
       ConsoleCp437Bitmap(14),
       ConsolePsfEdited(false, 14),
       "OUT.PSFU"},
      {false, "FONT.BDF", HandMadeBdf(), 16, kBdfLines, RawFont(16), "", "OUT.PSF"},
  };
}

// One byte of the file differs, by the leftmost pixel of a glyph row: one pixel toggled.
void ExpectOnlyTheFirstPixelChanged(const std::string& before, const std::string& after) {
  ASSERT_EQ(after.size(), before.size());
  std::vector<std::size_t> changed;
  for (std::size_t i = 0; i < before.size(); ++i) {
    if (after[i] != before[i]) changed.push_back(i);
  }
  ASSERT_EQ(changed.size(), 1u);
  EXPECT_EQ(static_cast<unsigned char>(after[changed[0]] ^ before[changed[0]]), 0x80);
}

// Each font, its first pixel of "A" toggled, saved as BDF, font file and PSF: every other
// glyph as it was, and a PSF font's header, glyph count and order and Unicode table as
// they were. The metadata of the BDF font stays in BDF and the font file; PSF cannot hold
// it, and the box after that save names every line left out. A font of 512 glyphs is
// refused as a font file, saying why, and goes on being edited.
TEST(ConsoleFontEdit, EachFontIsSavedInEachFormatWithOnlyTheEditedGlyphChanged) {
  for (const Source& source : Sources()) {
    SCOPED_TRACE(source.name);
    // BDF holds one code point a glyph: its save names the rest, in a box closed first.
    const std::string as_bdf =
        SaveAs(source.name, "OUT.BDF") + (source.whole ? "dump:bdf_saved.txt Enter wait:3 " : "");
    const std::string as_font_file =
        SaveAs("OUT.BDF", "OUT.FNT") + (source.whole ? "dump:refused.txt Enter wait:3 " : "");
    const std::string script = std::string(kToggleFirstPixel) + as_bdf + as_font_file +
                               SaveAs("OUT.FNT", source.psf_name) + "dump:saved.txt " +
                               (source.lines.empty() ? "" : "Enter wait:3 ") +
                               "dump:after.txt Alt+Q";
    const RunResult run =
        RunProgram(DesignerRun(script, {{source.name, source.file}}, {source.name}));
    EXPECT_EQ(run.status, 0) << run.err;
    ExpectShown(run.files.at("after.txt"), {"Height: " + std::to_string(source.height),
                                            source.whole ? "U+0041: \"A\"" : "ASCII: \"A\""});
    const std::string edited = WithFirstPixelOfA(source.bitmap, source.height);
    std::string psf = run.files.at(source.psf_name);
    if (psf.starts_with("\x1F\x8B")) psf = Gunzipped(psf);
    if (source.whole) {
      EXPECT_TRUE(psf == source.psf);
      EXPECT_EQ(run.files.at("saved.txt").find("Font Saved"), std::string::npos);
      // BDF keeps every glyph in the font's own order, one code point each.
      const fonts::GlyphFontRead bdf = fonts::ReadBdfFont(AsBytes(run.files.at("OUT.BDF")));
      const fonts::GlyphFontRead own = fonts::ReadPsfFont(AsBytes(source.psf));
      ASSERT_TRUE(bdf.Succeeded()) << bdf.error;
      EXPECT_TRUE(bdf.font.bitmap == own.font.bitmap);
      EXPECT_EQ(run.files.count("OUT.FNT"), 0u);
      ExpectShown(run.files.at("refused.txt"), {"Font Not Saved", "OUT.FNT", "512 glyphs"});
      ExpectShown(run.files.at("bdf_saved.txt"), {"Font Saved", "OUT.BDF"});
      continue;
    }
    const fonts::ForeignRead bdf = Read(run.files.at("OUT.BDF"), false);
    EXPECT_TRUE(BitmapOf(bdf) == edited);
    EXPECT_EQ(bdf.font.lines, source.lines);
    EXPECT_TRUE(run.files.at("OUT.FNT") == FontFile(source.lines, 8, source.height, edited));
    EXPECT_TRUE(BitmapOf(Read(psf, true)) == edited);
    ExpectShown(run.files.at("saved.txt"),
                {"Font Saved", source.psf_name, "A PSF font has no place for metadata; dropped:",
                 "  TITLE=Hand Made", "  AUTHOR=A Tester"});
  }
}

// The third filter lists the console's fonts by their long names, as the host has them,
// and one is loaded from the list.
TEST(ConsoleFontEdit, TheConsoleFontFilterListsPsfAndBdfFontsByTheirLongNames) {
  const std::string psf = fonts::Gzip(ConsolePsf(true, 16));
  const Files files = {{"Lat15-VGA16.psf.gz", psf},
                       {"Lat2-Fixed14.psfu", ConsolePsf(false, 14)},
                       {"Uni1-VGA8.psf", ConsolePsf(true, 8)},
                       {"hand.bdf", HandMadeBdf()},
                       {"MINE.FNT", FontFile({}, 8, 16, RawFont(16))},
                       {"notes.txt", "text"}};
  // On 80 x 25 the filter field's arrow is at 46, 17, its third entry at 20, 21, and the
  // name field at 20, 19.
  const RunResult run = RunProgram(DesignerRun(
      "wait:5 l wait:30 click:46,17 wait:5 click:20,21 wait:5 dump:listed.txt click:20,19 wait:3 "
      "\"Lat15-VGA16.psf.gz\" Enter wait:10 dump:loaded.txt Alt+Q",
      files));
  EXPECT_EQ(run.status, 0) << run.err;
  const std::string& listed = run.files.at("listed.txt");
  ExpectShown(listed, {"Console Fonts (*.PSF*;*.GZ;*.BDF)", "Lat15-VGA16.psf.gz",
                       "Lat2-Fixed14.psfu", "Uni1-VGA8.psf", "hand.bdf"});
  EXPECT_EQ(listed.find("MINE.FNT"), std::string::npos) << listed;
  EXPECT_EQ(listed.find("notes.txt"), std::string::npos) << listed;
  ExpectShown(run.files.at("loaded.txt"), {"Height: 16", "Size: 8192", "U+0041: \"A\""});
}

// A file offered to Load Font that holds a font the editor cannot take is refused with a
// box that says why, and the font being edited stays.
TEST(ConsoleFontEdit, AFontTheEditorCannotHoldIsRefusedSayingWhy) {
  struct Case {
    const char* name;
    std::string bytes;
    std::vector<std::string> box;
  };
  const Case cases[] = {
      {"wide.psf",
       "\x72\xb5\x4a\x86" + Le32(0) + Le32(32) + Le32(0) + Le32(256) + Le32(80) + Le32(16) +
           Le32(33) + std::string(256 * 80, '\x7F'),
       {"Font Not Loaded", "The glyphs are 33 pixels wide; a font takes 1 to 32.",
        "The font being edited is kept."}},
      {"cut.psf.gz",
       fonts::Gzip(ConsolePsf(true, 16)).substr(0, 100),
       {"Font Not Loaded", "The compressed file is cut short.", "The font being edited is kept."}},
      {"tall.fnt", FontFile({}, 8, 32, RawFont(32)), {"Oh, Me So Sorry!"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const RunResult run = RunProgram(
        DesignerRun(std::string(kToggleFirstPixel) +
                        "l wait:30 End Backspace Backspace Backspace Backspace Backspace "
                        "Backspace Backspace Backspace Backspace Backspace Backspace \"" +
                        c.name + "\" Enter wait:10 dump:box.txt Enter wait:3 dump:after.txt Alt+Q",
                    {{"CONSOLE.PSF", ConsolePsf(false, 14)}, {c.name, c.bytes}}, {"CONSOLE.PSF"}));
    EXPECT_EQ(run.status, 0) << run.err;
    ExpectShown(run.files.at("box.txt"), c.box);
    ExpectShown(run.files.at("after.txt"), {"Height: 14", "U+0041"});
  }
}

// Named on the command line, such a font leaves nothing to keep: the box says why alone.
TEST(ConsoleFontEdit, AFontNamedOnTheCommandLineIsRefusedSayingWhy) {
  const std::string wide = "\x72\xb5\x4a\x86" + Le32(0) + Le32(32) + Le32(0) + Le32(256) +
                           Le32(80) + Le32(16) + Le32(40) + std::string(256 * 80, '\x7F');
  const RunResult run = RunProgram(DesignerRun(
      "wait:5 dump:box.txt Enter wait:3 dump:after.txt Alt+Q", {{"WIDE.PSF", wide}}, {"WIDE.PSF"}));
  EXPECT_EQ(run.status, 0) << run.err;
  ExpectShown(run.files.at("box.txt"), {"Font Not Loaded", "WIDE.PSF",
                                        "The glyphs are 40 pixels wide; a font takes 1 to 32."});
  EXPECT_EQ(run.files.at("box.txt").find("kept"), std::string::npos);
  ExpectShown(run.files.at("after.txt"), {"Size: -1"});
}

// The README's workflow on a console font of the machine: one pixel changed, and the
// file saved differs from the installed one in that bit alone.
TEST(ConsoleFontEdit, AnInstalledConsoleFontChangesOnlyInThePixelToggled) {
  const std::filesystem::path installed = "/usr/share/consolefonts/Lat15-VGA16.psf.gz";
  if (!std::filesystem::exists(installed))
    GTEST_SKIP() << installed << " is missing (console-setup-linux)";
  std::ifstream in(installed, std::ios::binary);
  const std::string font{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  const RunResult run = RunProgram(DesignerRun(
      std::string(kToggleFirstPixel) + SaveAs("LAT15-VGA16.PSF.GZ", "my.psf.gz") + "Alt+Q",
      {{"Lat15-VGA16.psf.gz", font}}, {"Lat15-VGA16.psf.gz"}));
  EXPECT_EQ(run.status, 0) << run.err;
  const std::string before = Gunzipped(font), after = Gunzipped(run.files.at("my.psf.gz"));
  ExpectOnlyTheFirstPixelChanged(before, after);
}

// F4 shows the code points of the glyph shown ("A" at the start, with its sequence A and
// ring above); one typed at the end of the line is the glyph's in the PSF saved, and a
// line that is no code point is refused with a box that names it.
TEST(ConsoleFontEdit, TheCodePointDialogShowsAndAddsAGlyphsCodePoints) {
  const RunResult run = RunProgram(DesignerRun(
      "wait:5 F4 wait:5 dump:codes.txt End \" U+2200\" Enter wait:3 F4 wait:5 End \" U+\" Enter "
      "wait:3 dump:refused.txt Enter wait:3 " +
          SaveAs("CONSOLE.PSF", "OUT.PSF") + "Alt+Q",
      {{"CONSOLE.PSF", ConsolePsf(true, 16)}}, {"CONSOLE.PSF"}));
  EXPECT_EQ(run.status, 0) << run.err;
  ExpectShown(run.files.at("codes.txt"), {"Code Points", "U+0041 U+0041+U+030A", "U+XXXX"});
  ExpectShown(run.files.at("refused.txt"), {"Code Points Not Changed", "\"U+\""});
  const fonts::GlyphFontRead saved = fonts::ReadPsfFont(AsBytes(run.files.at("OUT.PSF")));
  ASSERT_TRUE(saved.Succeeded()) << saved.error;
  const fonts::GlyphCodes& codes = saved.font.codes.at(ConsoleGlyphOf('A'));
  EXPECT_EQ(codes.singles, (std::vector<char32_t>{U'A', 0x2200}));
  EXPECT_EQ(codes.sequences.size(), 1u);
}

// A glyph both wider and taller than the room beside the buttons at 80 x 25 (32 x 32): the
// buttons between move to the right-hand column, two a row, and the grid takes their
// place; a font that fits puts them back.
TEST(ConsoleFontEdit, AThirtyTwoByThirtyTwoGridMovesTheButtonsBesideIt) {
  std::string big = "\x72\xb5\x4a\x86" + Le32(0) + Le32(32) + Le32(0) + Le32(256) + Le32(128) +
                    Le32(32) + Le32(32);
  big += std::string(256 * 128, '\xFF');
  const RunResult run = RunProgram(DesignerRun(
      "wait:5 dump:big.txt l wait:30 End Backspace Backspace Backspace Backspace Backspace "
      "Backspace Backspace \"A.FNT\" Enter wait:10 dump:small.txt Alt+Q",
      {{"BIG.PSF", big}, {"A.FNT", FontFile({}, 8, 16, RawFont(16))}}, {"BIG.PSF"}));
  EXPECT_EQ(run.status, 0) << run.err;
  // The grid whole, every button in the right-hand column beside it.
  ExpectShown(run.files.at("big.txt"),
              {"Width: 32", "Height: 32", "│████████████████████████████████│",
               "│  Info    Demo  ║", "│   Map    Size  ║", "│Previous  Next  ║",
               "│  Copy    Paste ║", "│   Up     Down  ║", "│  Left    Right ║",
               "│  Help          ║"});
  ExpectShown(run.files.at("small.txt"),
              {"Height: 16", "Previous           Next", "Size      Map     Demo     Info"});
}

// A wide font without a Unicode table keeps its glyphs in the console's code page order:
// the map shows glyph 41h as "A" and so on, and a dot past the code page's 256.
TEST(ConsoleFontEdit, TheMapOfAFontWithoutUnicodeTableShowsItsGlyphsByIndex) {
  const RunResult run = RunProgram(DesignerRun("wait:5 m wait:5 dump:map.txt PgDn wait:3 "
                                               "dump:second.txt Escape wait:2 Alt+Q",
                                               {{"WIDE.PSF", Psf2(12, 24, 300)}}, {"WIDE.PSF"}));
  EXPECT_EQ(run.status, 0) << run.err;
  ExpectShown(run.files.at("map.txt"), {" 40  @  A  B  C  D  E  F  G  H  I  J  K  L  M  N  O"});
  ExpectShown(run.files.at("second.txt"), {"100  ·  ·  ·"});
}

// A wide, tall installed font of 512 glyphs: shown with two pixel rows a cell, its first
// pixel toggled, its second page reached through the map, and saved: the file differs
// from the installed one in that bit alone.
TEST(ConsoleFontEdit, AnInstalledSixteenByThirtyTwoFontIsEditedWhole) {
  const std::filesystem::path installed = "/usr/share/consolefonts/Uni3-Terminus32x16.psf.gz";
  if (!std::filesystem::exists(installed))
    GTEST_SKIP() << installed << " is missing (console-setup-linux)";
  std::ifstream in(installed, std::ios::binary);
  const std::string font{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  const RunResult run =
      RunProgram(DesignerRun(std::string(kToggleFirstPixel) +
                                 "dump:wide.txt m wait:5 PgDn wait:3 dump:map.txt Right "
                                 "wait:1 Enter wait:5 dump:picked.txt " +
                                 SaveAs("UNI3-TERMINUS32X16.PSF.GZ", "my.psf.gz") +
                                 "w wait:5 \"AB\" wait:3 dump:preview.txt Escape wait:2 Alt+Q",
                             {{"Uni3-Terminus32x16.psf.gz", font}}, {"Uni3-Terminus32x16.psf.gz"}));
  EXPECT_EQ(run.status, 0) << run.err;
  ExpectShown(run.files.at("wide.txt"), {"Width: 16", "Height: 32", "Size: 32768", "U+0041"});
  ExpectShown(run.files.at("map.txt"), {"Page 2/2", "1F0"});
  ExpectShown(run.files.at("picked.txt"), {"GLYPH: 0x100h"});
  ExpectShown(run.files.at("preview.txt"),
              {"Cells of the glyphs' own width:", "One column more, as in VGA:", "████████████"});
  const std::string before = Gunzipped(font), after = Gunzipped(run.files.at("my.psf.gz"));
  ExpectOnlyTheFirstPixelChanged(before, after);
}

}  // namespace
}  // namespace suite_test
