// The character editor: its grid, clicks and shifts, the clipboard, loading odd fonts,
// new and resized fonts, saving, and the preview giving the display back.
#include "font_edit.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "event_reference.h"
#include "font_fixtures.h"
#include "font_preview.h"
#include "font_scaling.h"
#include "bdf_font.h"
#include "foreign_bytes.h"
#include "gzip_data.h"
#include "palette.h"
#include "pc_memory.h"
#include "screen_snapshot.h"
#include "sound.h"
#include "window.h"
#include "whole_fonts.h"
#include "window_fixture.h"

namespace suite_test {
namespace {

using namespace velkore;
using window_test::RowText;

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// An editor inside a full-screen framed window, as the designer places it, and a host
// directory for font files (named by absolute host paths).
class FontEditTest : public window_test::WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    TextAttr = 0x1F;
    window = new TWindow(application, "MAIN");
    window->SetShadow(false);
    window->SetDesignBounds(window_test::Rect(1, 1, 80, 25));
    TextAttr = 0x0F;
    editor = new TFontEdit(window, "EDITOR");
    editor->SetDesignBounds(window_test::Rect(6, 3, 10, 10));
    window->Show();
    directory = std::filesystem::temp_directory_path() /
                ("font_edit_test_" + std::to_string(getpid()));
    std::filesystem::create_directories(directory);
  }
  void TearDown() override {
    std::filesystem::remove_all(directory);
    WindowTest::TearDown();
  }

  ShortText Write(const std::string& name, const std::string& bytes) {
    std::ofstream(directory / name, std::ios::binary) << bytes;
    return ShortText((directory / name).string());
  }

  // The event as the application hands it to the tree.
  void Dispatch(std::uint16_t what, int x, int y) {
    TEvent e;
    e.What = what;
    e.Mouse = TMouseEventData{0, 0, static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y), 0};
    application->DispatchEvent(e);
  }
  void Click(int x, int y) {
    Dispatch(EventMouseMove, x, y);
    Dispatch(EventMouseDown, x, y);
    Dispatch(EventMouseUp, x, y);
  }

  std::vector<int> Rows() const {
    std::vector<int> rows;
    for (int r = 0; r < editor->Font.GetHeight(); ++r) rows.push_back(editor->GetRow(r));
    return rows;
  }
  void SetRows(const std::vector<int>& rows) {
    for (std::size_t r = 0; r < rows.size(); ++r) editor->SetRow(static_cast<int>(r), static_cast<std::uint8_t>(rows[r]));
  }

  std::string Bitmap() const {
    return {reinterpret_cast<const char*>(editor->Font.GetBitmap()),
            editor->Font.BitmapLength()};
  }

  // The next event the queue holds (none is EventNone).
  static TEvent NextEvent() {
    TEvent e;
    GetEvent(e);
    return e;
  }

  TWindow* window = nullptr;
  TFontEdit* editor = nullptr;
  std::filesystem::path directory;
};

// On 80 x 25 the window leaves 21 rows; the editor's frame sits at column 7 and the
// 18-row box of a 16-row glyph at row 4, so pixel (r, c) is the cells 8 + 2c, 5 + r.
constexpr int kGridX = 8, kGridY = 5;

TEST_F(FontEditTest, ASixteenRowGlyphIsSixteenLinesOfSixteenColumnsOnEightyByTwentyFive) {
  editor->NewFont(16, false, false);
  EXPECT_EQ(editor->MaxHeight(), 21);
  EXPECT_EQ(editor->ScaleX, 2);
  EXPECT_EQ(editor->Bounds.Width, 18);
  EXPECT_EQ(editor->Bounds.Height, 18);
  SetRows({0x81, 0x3C});
  editor->Redraw();
  EXPECT_EQ(RowText(kGridX - 1, kGridY - 1, 18), "\xDA" + std::string(16, '\xC4') + "\xBF");
  EXPECT_EQ(RowText(kGridX, kGridY, 16), "\xB2\xB2            \xB2\xB2");
  EXPECT_EQ(RowText(kGridX, kGridY + 1, 16), "    \xB2\xB2\xB2\xB2\xB2\xB2\xB2\xB2    ");
  EXPECT_EQ(RowText(kGridX, kGridY + 15, 16), std::string(16, ' '));
  EXPECT_EQ(window_test::AttrAt(kGridX, kGridY), 0x0F);
}

TEST_F(FontEditTest, WithoutAFontTheEditorIsFilledWithItsEmptyCharacter) {
  editor->Redraw();
  EXPECT_EQ(RowText(kGridX, kGridY, 16), std::string(16, 'X'));
  EXPECT_EQ(window_test::AttrAt(kGridX, kGridY), 0x08);
}

TEST_F(FontEditTest, AClickTogglesThePixelAndThePointerHighlightsIt) {
  editor->NewFont(16, false, false);
  Click(kGridX, kGridY);
  EXPECT_EQ(editor->GetRow(0), 0x80);
  EXPECT_EQ(window_test::AttrAt(kGridX, kGridY), 0x34);
  EXPECT_EQ(window_test::CharAt(kGridX + 1, kGridY), 0xB2);
  Click(kGridX + 1, kGridY);  // the second column of the same pixel
  EXPECT_EQ(editor->GetRow(0), 0x00);
  Click(kGridX + 15, kGridY + 15);
  EXPECT_EQ(editor->GetRow(15), 0x01);
  // Moving on puts the old pixel back in the grid's colour; moving about never paints.
  Dispatch(EventMouseMove, kGridX + 2, kGridY + 3);
  EXPECT_EQ(window_test::AttrAt(kGridX + 15, kGridY + 15), 0x0F);
  EXPECT_EQ(window_test::AttrAt(kGridX + 2, kGridY + 3), 0x34);
  EXPECT_EQ(editor->GetRow(3), 0x00);
  // Outside the grid (the frame, beyond the last row) nothing changes.
  Click(kGridX - 1, kGridY);
  Click(kGridX, kGridY + 16);
  EXPECT_EQ(Rows(), std::vector<int>({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}));
}

TEST_F(FontEditTest, ShiftsRotateTheGlyphInFourDirections) {
  struct Case {
    const char* name;
    void (TFontEdit::*shift)();
    std::vector<int> before, after;
  };
  const Case cases[] = {
      {"left", &TFontEdit::ShiftLeft, {0x81, 0x40, 0x00}, {0x03, 0x80, 0x00}},
      {"right", &TFontEdit::ShiftRight, {0x81, 0x02, 0x00}, {0xC0, 0x01, 0x00}},
      {"up", &TFontEdit::ShiftUp, {1, 2, 3}, {2, 3, 1}},
      {"down", &TFontEdit::ShiftDown, {1, 2, 3}, {3, 1, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    editor->NewFont(3, false, false);
    SetRows(c.before);
    (editor->*c.shift)();
    EXPECT_EQ(Rows(), c.after);
  }
}

TEST_F(FontEditTest, ShiftsTouchOnlyTheCurrentGlyph) {
  editor->NewFont(16, true, false);
  const std::string before = Bitmap();
  editor->ShiftUp();
  const std::string after = Bitmap();
  EXPECT_EQ(before.substr(0, 65 * 16), after.substr(0, 65 * 16));
  EXPECT_EQ(before.substr(66 * 16), after.substr(66 * 16));
  EXPECT_EQ(after.substr(65 * 16, 15), before.substr(65 * 16 + 1, 15));
}

TEST_F(FontEditTest, CopyingSixteenRowsAndPastingIntoAnEightRowFontPastesTheFirstEight) {
  editor->NewFont(16, false, false);
  SetRows({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16});
  editor->CopyGlyph();
  editor->NewFont(8, false, false);
  editor->CurrentChar = 'B';
  editor->PasteGlyph();
  EXPECT_EQ(Rows(), std::vector<int>({1, 2, 3, 4, 5, 6, 7, 8}));
  // Copying the shorter glyph keeps the clipboard's rows beyond it.
  editor->CurrentChar = 'C';
  editor->CopyGlyph();
  EXPECT_EQ(editor->Clipboard[8], 9);
}

TEST_F(FontEditTest, WithoutAFontRowsReadZeroAndEditsDoNothing) {
  editor->SetRow(0, 0xFF);
  EXPECT_EQ(editor->GetRow(0), 0);
  editor->ShiftLeft();
  editor->PasteGlyph();
  Click(kGridX, kGridY);
  EXPECT_EQ(editor->Font.GetBitmap(), nullptr);
  editor->NewFont(16, false, false);
  editor->CurrentChar = -1;
  editor->SetRow(0, 0xFF);
  editor->CurrentChar = 'A';
  EXPECT_EQ(editor->GetRow(0), 0);
  EXPECT_EQ(editor->GetRow(-1), 0);
  EXPECT_EQ(editor->GetRow(16), 0);
}

TEST_F(FontEditTest, ALoadedFontShowsTheLetterA) {
  const std::string bitmap = RawFont(8);
  editor->LoadFont(Write("A.FNT", FontFile(ConvertedFontLines(), 8, 8, bitmap)));
  EXPECT_EQ(editor->CurrentChar, 'A');
  EXPECT_EQ(editor->Font.GetHeight(), 8);
  EXPECT_EQ(editor->GetRow(0), static_cast<std::uint8_t>(bitmap[65 * 8]));
  EXPECT_EQ(editor->Bounds.Height, 10);
  EXPECT_EQ(NextEvent().What, EventNone);
}

TEST_F(FontEditTest, FontsTooTallForTheScreenAreDroppedAndReported) {
  for (int height : {22, 32, 40}) {
    SCOPED_TRACE(height);
    editor->NewFont(16, false, false);
    editor->LoadFont(Write("TALL.FNT", FontFile(ConvertedFontLines(), 8, height, RawFont(height))));
    EXPECT_EQ(editor->Font.GetBitmap(), nullptr);
    EXPECT_EQ(editor->CurrentChar, -1);
    const TEvent e = NextEvent();
    EXPECT_EQ(e.What, EventCommand);
    EXPECT_EQ(e.Message.Command, kCommandFontTooTall);
    EXPECT_EQ(FromEventReference(e.Message.Info()), editor);
    editor->Font.Clear();  // another name next time round is not needed: the load failed
  }
}

TEST_F(FontEditTest, OddFilesLeaveAnEmptyEditorOrLoadWithoutReachingPastTheBitmap) {
  struct Case {
    const char* name;
    std::string bytes;
    bool loads;
  };
  const std::vector<std::string> huge_metadata(3000, "KEY=value");
  const std::vector<std::string> long_lines(4, "TITLE=" + std::string(249, 'x'));
  const Case cases[] = {
      {"no rows", FontFile(ConvertedFontLines(), 8, 0, ""), false},
      {"not a font", "This is a text file, not a font.\r\n", false},
      {"empty", "", false},
      {"nine dots wide", FontFile(ConvertedFontLines(), 9, 16, RawFont(16)), false},
      {"bitmap cut short", FontFile(ConvertedFontLines(), 8, 16, RawFont(16).substr(0, 100)), true},
      {"huge metadata", FontFile(huge_metadata, 8, 16, RawFont(16)), true},
      {"255-character lines", FontFile(long_lines, 8, 16, RawFont(16)), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    editor->Font.Clear();
    editor->LoadFont(Write(std::string(c.name) + ".FNT", c.bytes));
    EXPECT_EQ(editor->Font.GetBitmap() != nullptr, c.loads);
    EXPECT_EQ(editor->CurrentChar, c.loads ? 'A' : -1);
    EXPECT_EQ(NextEvent().What, EventNone);
    if (!c.loads) continue;
    editor->CurrentChar = 255;
    for (int r = 0; r < 16; ++r) editor->SetRow(r, 0xFF);
    editor->Redraw();
    EXPECT_EQ(editor->GetRow(15), 0xFF);
  }
}

TEST_F(FontEditTest, ANewBlankFontIsEmptyAndTitledWithItsSize) {
  editor->NewFont(16, false, false);
  EXPECT_EQ(Bitmap(), std::string(256 * 16, '\0'));
  EXPECT_EQ(editor->Font.GetHeader()->Last->GetName(), ShortText("TITLE=New 8x16 Font"));
  EXPECT_EQ(editor->Font.GetHeader()->First->GetName(), ShortText("LANGUAGE=en_US"));
  EXPECT_EQ(editor->CurrentChar, 'A');
}

TEST_F(FontEditTest, NewFontsCloneTheNearestRomFontAndCutPadOrScaleIt) {
  TFont rom8("ROM8");
  rom8.CaptureRomFont(kRomFont8x8);
  const std::uint8_t* rom14 = machine::FarPointer(RomFontPointer(kRomFont8x14));

  editor->NewFont(14, true, false);
  EXPECT_EQ(Bitmap(), std::string(reinterpret_cast<const char*>(rom14), 256 * 14));

  std::string padded(256 * 10, '\0'), stretched(256 * 10, '\0');
  ResizeGlyphs(rom8.GetBitmap(), 8, reinterpret_cast<std::uint8_t*>(padded.data()), 10);
  StretchGlyphs(rom8.GetBitmap(), 8, reinterpret_cast<std::uint8_t*>(stretched.data()), 10);
  editor->NewFont(10, true, false);
  EXPECT_EQ(Bitmap(), padded);
  editor->NewFont(10, true, true);
  EXPECT_EQ(Bitmap(), stretched);
  EXPECT_EQ(editor->Bounds.Height, 12);
}

TEST_F(FontEditTest, HeightsOutsideWhatTheEditorShowsAreBroughtIntoRange) {
  struct Case {
    int asked, made;
  };
  for (const Case& c : {Case{0, 1}, Case{-5, 1}, Case{99, 21}, Case{40, 21}, Case{21, 21}}) {
    SCOPED_TRACE(c.asked);
    editor->NewFont(c.asked, false, false);
    EXPECT_EQ(editor->Font.GetHeight(), c.made);
    editor->NewFont(8, true, false);
    editor->StretchFont(c.asked);
    EXPECT_EQ(editor->Font.GetHeight(), c.made);
    EXPECT_EQ(editor->Font.GetBitmapSize(), 256 * c.made);
    editor->NewFont(8, true, false);
    editor->ResizeFont(c.asked);
    EXPECT_EQ(editor->Font.GetHeight(), c.made);
  }
}

TEST_F(FontEditTest, ResizingSixteenToEightByCropOrScale) {
  editor->NewFont(16, true, false);
  const std::string rom16 = Bitmap();
  std::string cropped(256 * 8, '\0'), scaled(256 * 8, '\0');
  const auto* from = reinterpret_cast<const std::uint8_t*>(rom16.data());
  ResizeGlyphs(from, 16, reinterpret_cast<std::uint8_t*>(cropped.data()), 8);
  StretchGlyphs(from, 16, reinterpret_cast<std::uint8_t*>(scaled.data()), 8);
  editor->ResizeFont(8);
  EXPECT_EQ(Bitmap(), cropped);
  editor->NewFont(16, true, false);
  editor->StretchFont(8);
  EXPECT_EQ(Bitmap(), scaled);
  EXPECT_EQ(editor->Bounds.Height, 10);
}

TEST_F(FontEditTest, SavingWritesTheFontAndAFailedSaveKeepsTheOldFile) {
  editor->NewFont(8, false, false);
  SetRows({0x18, 0x24});
  const ShortText path = Write("OUT.FNT", "old");
  ASSERT_TRUE(editor->SaveFont(path));
  const std::string saved = ReadFile(directory / "OUT.FNT");
  EXPECT_EQ(saved.substr(0, 10), std::string("VELK-FONT", 10));
  EXPECT_EQ(saved.substr(saved.size() - 256 * 8 + 65 * 8, 2), "\x18\x24");

  chmod((directory / "OUT.FNT").c_str(), 0444);
  SetRows({0xFF});
  EXPECT_FALSE(editor->SaveFont(path));
  EXPECT_EQ(ReadFile(directory / "OUT.FNT"), saved);
  EXPECT_FALSE(editor->SaveFont(ShortText((directory / "NO" / "SUCH" / "A.FNT").string())));
}

std::string Uncompressed(const std::string& bytes) {
  if (!bytes.starts_with("\x1F\x8B")) return bytes;
  std::string content, error;
  EXPECT_TRUE(fonts::Gunzip(AsBytes(bytes), 1 << 24, content, error)) << error;
  return content;
}

// The designer's window at 80 x 25 leaves the grid 18 columns left of its buttons.
constexpr int kDesignerGridColumns = 18;

// Every size a console font may have fits the grid at 80 x 25 without reaching the
// buttons on its right (column 26 on) or the window's frame: two columns a pixel where
// they fit, one where not, two pixels a cell (left and right half blocks) for a glyph
// wider than the columns, and two pixel rows a cell for a glyph taller than the rows.
// A glyph both wider and taller than that has no such grid (the code page has no
// quarter blocks): the designer moves its buttons aside for it (console_font_edit_test).
TEST_F(FontEditTest, GlyphsOfEverySizeFitBesideTheButtonsAtEightyByTwentyFive) {
  editor->GridColumns = kDesignerGridColumns;
  for (int width : {4, 8, 9, 12, 16, 32}) {
    for (int height : {8, 16, 24, 32}) {
      if (width > kDesignerGridColumns && height > editor->MaxHeight()) continue;
      SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
      editor->LoadFont(Write("SIZE.PSF", Psf2(width, height, 256 + (width == 8 ? 0 : 1))));
      ASSERT_NE(editor->Font.GetBitmap(), nullptr);
      EXPECT_EQ(editor->Font.GetWidth(), width);
      const TRect box = editor->Bounds;
      EXPECT_LE(box.X + box.Width, kDesignerGridColumns + 8) << "reaches the buttons";
      EXPECT_GE(box.Y, 1);
      EXPECT_LE(box.Y + box.Height, 24) << "reaches the frame";
      EXPECT_EQ(editor->PixelRowsPerCell, height > editor->MaxHeight() ? 2 : 1);
      // Every pixel has a cell of its own on the grid, which the mouse finds again (the
      // right button for the second pixel of a cell of two).
      for (const GlyphPixel pixel : {GlyphPixel{0, 0}, GlyphPixel{height - 1, width - 1}}) {
        int x = 0, y = 0;
        editor->PixelCell(pixel.row, pixel.col, x, y);
        const bool second = (editor->PixelRowsPerCell > 1 && pixel.row % 2 == 1) ||
                            (editor->PixelColsPerCell > 1 && pixel.col % 2 == 1);
        EXPECT_EQ(editor->PixelAt(x, y, second), pixel);
      }
    }
  }
}

// A wide console font of 512 glyphs: a pixel toggled in glyph 300 (past the code page's
// reach) changes that bit of the file alone; saved as a font file it is refused, saying
// why, and kept as it is.
TEST_F(FontEditTest, AWideFontOfFiveHundredTwelveGlyphsIsEditedWholeAndSavedInItsOwnLayout) {
  const std::string original = Psf2(12, 24, 512);
  editor->LoadFont(Write("WIDE.PSF", original));
  ASSERT_NE(editor->Font.GetBitmap(), nullptr);
  EXPECT_EQ(editor->Font.GetGlyphCount(), 512);
  editor->CurrentChar = 300;
  editor->TogglePixel(5, 10);
  EXPECT_TRUE(editor->PixelOn(5, 10));
  ASSERT_TRUE(editor->SaveFont(ShortText((directory / "OUT.PSF").string())));
  const std::string saved = ReadFile(directory / "OUT.PSF");
  ASSERT_EQ(saved.size(), original.size());
  std::string expected = original;
  expected[32 + 300 * 48 + 5 * 2 + 1] ^= 0x20;
  EXPECT_TRUE(saved == expected);

  EXPECT_FALSE(editor->SaveFont(ShortText((directory / "OUT.FNT").string())));
  EXPECT_FALSE(std::filesystem::exists(directory / "OUT.FNT"));
  ASSERT_EQ(editor->SaveNotices.size(), 1u);
  EXPECT_NE(editor->SaveNotices[0].find("512 glyphs of 12x24"), std::string::npos);
  EXPECT_EQ(editor->Font.GetGlyphCount(), 512);
  // Its file's layout holds one height: a resize leaves it as it is.
  editor->ResizeFont(16);
  EXPECT_EQ(editor->Font.GetHeight(), 24);
  EXPECT_TRUE(editor->Undo());
  EXPECT_FALSE(editor->PixelOn(5, 10));
}

// A code point given to a glyph goes to the PSF's Unicode table, as the console's own
// table tool lists it; undone, the glyph has none again.
TEST_F(FontEditTest, ACodePointAddedToAGlyphIsInTheSavedUnicodeTable) {
  if (std::system("command -v psfxtable >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "no psfxtable (kbd)";
  editor->LoadFont(Write("WIDE.PSF", Psf2(12, 24, 300)));
  ASSERT_NE(editor->Font.GetGlyphFont(), nullptr);
  editor->MarkSaved();
  ASSERT_TRUE(editor->ChangeGlyphCodes(0x121, {{0x0416}, {{U'A', 0x030A}}}));
  ASSERT_TRUE(editor->SaveFont(ShortText((directory / "OUT.PSF").string())));
  const std::string command = "psfxtable -i " + (directory / "OUT.PSF").string() + " -ot " +
                              (directory / "TABLE").string() + " >/dev/null 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0);
  const std::string table = ReadFile(directory / "TABLE");
  EXPECT_NE(table.find("0x121\tU+0416 U+0041, U+030a"), std::string::npos) << table;

  EXPECT_TRUE(editor->Undo());
  EXPECT_TRUE(editor->Font.GetGlyphCodes(0x121).Empty());
  EXPECT_FALSE(editor->Changed());
}

// The one byte in which two files of one size differ; -1 for none or several.
long OnlyDifference(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return -1;
  long found = -1;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i] == b[i]) continue;
    if (found >= 0) return -1;
    found = static_cast<long>(i);
  }
  return found;
}

// Every console font installed opens in the editor and is saved back unchanged, byte for
// byte as its decompressed file; with the top left pixel of "A" toggled, the file differs
// in that one bit.
TEST_F(FontEditTest, EveryInstalledConsoleFontOpensAndSavesBackByteForByte) {
  const std::filesystem::path fonts_directory = "/usr/share/consolefonts";
  if (!std::filesystem::exists(fonts_directory)) GTEST_SKIP() << fonts_directory << " is missing";
  editor->GridColumns = kDesignerGridColumns;
  int opened = 0, same = 0, tried = 0, toggled = 0;
  for (const auto& entry : std::filesystem::directory_iterator(fonts_directory)) {
    const std::string name = entry.path().filename().string();
    if (name.find(".psf") == std::string::npos) continue;
    SCOPED_TRACE(name);
    ++tried;
    editor->LoadFont(ShortText(entry.path().string()));
    EXPECT_NE(editor->Font.GetBitmap(), nullptr) << editor->LoadRefusal.View();
    if (editor->Font.GetBitmap() == nullptr) continue;
    ++opened;
    const std::string out_name = name.ends_with(".gz") ? "OUT.PSF.GZ" : "OUT.PSF";
    EXPECT_TRUE(editor->SaveFont(ShortText((directory / out_name).string())));
    const bool identical =
        Uncompressed(ReadFile(directory / out_name)) == Uncompressed(ReadFile(entry.path()));
    EXPECT_TRUE(identical);
    if (identical) ++same;
    editor->CurrentChar = 'A';
    editor->TogglePixel(0, 0);
    EXPECT_TRUE(editor->SaveFont(ShortText((directory / out_name).string())));
    const std::string original = Uncompressed(ReadFile(entry.path()));
    const std::string edited = Uncompressed(ReadFile(directory / out_name));
    const long changed = OnlyDifference(original, edited);
    EXPECT_GE(changed, 0);
    if (changed >= 0 && (original[changed] ^ edited[changed]) == '\x80') ++toggled;
    editor->StartHistory();
  }
  EXPECT_EQ(toggled, opened);
  std::cout << "console fonts: " << tried << " tried, " << opened << " opened, " << same
            << " saved back byte for byte, " << toggled << " with one pixel toggled\n";
}

// A BDF font 8 pixels wide of 256 glyphs, many of which no code page 437 character
// shows (a Latin-2 console font's, converted), keeps every glyph: saved unchanged, it is
// the file it was.
TEST_F(FontEditTest, ABdfFontWithGlyphsOutsideTheCodePageKeepsThemAll) {
  const std::filesystem::path source = "/usr/share/consolefonts/Lat2-Terminus16.psf.gz";
  if (!std::filesystem::exists(source)) GTEST_SKIP() << source << " is missing";
  const std::string psf = Uncompressed(ReadFile(source));
  const fonts::GlyphFontRead read = fonts::ReadPsfFont(AsBytes(psf));
  ASSERT_TRUE(read.Succeeded()) << read.error;
  const std::string bdf = fonts::WriteBdfFont(read.font.Converted(fonts::GlyphFontFormat::kBdf), "L2");
  editor->LoadFont(Write("L2.BDF", bdf));
  ASSERT_NE(editor->Font.GetBitmap(), nullptr) << editor->LoadRefusal.View();
  ASSERT_TRUE(editor->SaveFont(ShortText((directory / "OUT.BDF").string())));
  EXPECT_TRUE(ReadFile(directory / "OUT.BDF") == bdf);
}

// The preview, told to wait no time and not to fade: the key that ends it is taken,
// the screen, palette and mode come back as they were.
class FontEditDemoTest : public FontEditTest {
 protected:
  void SetUp() override {
    FontEditTest::SetUp();
    TConfigFile& config = application->ConfigFile;
    config.SetAutoAdd(true);
    config.OpenSection("DISPLAY");
    config.SetValue("USE_FADER", "FALSE");
    config.SetValue("DELAY", "0");
    editor->NewFont(8, true, false);
  }
  static TEvent Event(std::uint16_t what) {
    TEvent e;
    e.What = what;
    return e;
  }
  std::string Dac() const {
    std::uint8_t dac[768];
    GetDacBlock(0, 256, dac);
    return std::string(reinterpret_cast<const char*>(dac), sizeof dac);
  }
};

TEST_F(FontEditDemoTest, TheTableIsShownWithoutTheCursor) {
  editor->ShowTable(false);
  EXPECT_FALSE(machine::TakeSnapshot().cursor_visible);
}

TEST_F(FontEditDemoTest, AKeyEndsThePreviewAndIsNotPassedOn) {
  const std::string screen = window_test::ScreenCells();
  const std::string dac = Dac();
  const std::uint16_t mode = VideoMode;
  TEvent key = Event(EventKey);
  key.Keyboard.Key = 'x';
  PutEvent(key);
  editor->Demo();
  EXPECT_EQ(NextEvent().What, EventNone);
  EXPECT_EQ(window_test::ScreenCells(), screen);
  EXPECT_EQ(Dac(), dac);
  EXPECT_EQ(VideoMode, mode);
  EXPECT_FALSE(editor->Font.GetActive());
}

// A font the text mode cannot show is drawn in the graphics mode, pixel for pixel, a page
// at a time: 300 glyphs of 12 x 24 take two pages of 24 x 8, each key turning one; the
// text screen comes back as it was.
TEST_F(FontEditDemoTest, AWideFontIsShownInTheGraphicsModeAPageAKey) {
  const GlyphPage page = GraphicsPageFor(12, 24);
  EXPECT_EQ(page.across, 24);
  EXPECT_EQ(page.down, 8);
  editor->LoadFont(Write("WIDE.PSF", Psf2(12, 24, 300)));
  ASSERT_FALSE(TextModeShows(editor->Font));
  const std::string screen = window_test::ScreenCells();
  const std::uint16_t mode = VideoMode;
  TEvent key = Event(EventKey);
  key.Keyboard.Key = 'x';
  PutEvent(key);
  PutEvent(key);
  PutEvent(key);
  editor->Demo();
  // Two keys for two pages; the third is the program's.
  EXPECT_EQ(NextEvent().What, EventKey);
  EXPECT_EQ(NextEvent().What, EventNone);
  EXPECT_EQ(window_test::ScreenCells(), screen);
  EXPECT_EQ(VideoMode, mode);

  // The second page in the frame buffer: glyph 192 (bits C0h in its first row) at the
  // top left, glyph 193 (C1h) 13 pixels on.
  SetVideoMode(0x13);
  DrawGlyphPage(editor->Font, 192, 14);
  const auto pixel = [](int x, int y) {
    return machine::PeekByte(machine::kGraphicsSegment, static_cast<std::uint16_t>(y * 320 + x));
  };
  EXPECT_EQ(pixel(0, 0), 14);
  EXPECT_EQ(pixel(1, 0), 14);
  EXPECT_EQ(pixel(2, 0), 0);
  EXPECT_EQ(pixel(0, 1), 0);
  EXPECT_EQ(pixel(13 + 7, 0), 14);
  EXPECT_EQ(pixel(12, 0), 0);
  SetVideoMode(mode);
}

TEST_F(FontEditDemoTest, ASystemEventEndsThePreviewAndReachesTheApplicationAfterwards) {
  TEvent system = Event(EventSystem);
  system.System.Code = SystemBreak;
  PutEvent(system);
  editor->Demo();
  const TEvent e = NextEvent();
  EXPECT_EQ(e.What, EventSystem);
  EXPECT_EQ(e.System.Code, SystemBreak);
}

TEST_F(FontEditDemoTest, TheStartTuneStillPlayingDoesNotEndThePreview) {
  PutSystemEvent(kToneEvent, 0);
  TEvent key = Event(EventKey);
  key.Keyboard.Key = 'x';
  PutEvent(key);
  editor->Demo();
  EXPECT_EQ(NextEvent().What, EventNone);
}

}  // namespace
}  // namespace suite_test
