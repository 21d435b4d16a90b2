// The glyph tools in GLYFORGE as built, driven by scripted keys and mouse on the headless
// display: every transform by its key and by the palette's button, painting by dragging
// and with the pixel cursor's pen, ranges selected, cleared and carried into another
// font, and the preview of a line typed. What they did is read from the font files the
// designer saves.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "designer_run.h"
#include "font_fixtures.h"
#include "program_runner.h"

namespace suite_test {
namespace {

constexpr int kHeight = 8;
constexpr int kGlyphs = 256;

// A glyph no flip or turn maps onto itself: a P with a foot and a pixel at the far right.
const std::vector<int> kGlyph = {0xF0, 0x88, 0x88, 0xF0, 0x80, 0x80, 0x81, 0x3C};
constexpr int kFirstCopy = 'A', kLastCopy = 'Z';

std::string Bitmap(const std::string& font_file) {
  return font_file.substr(font_file.size() - kGlyphs * kHeight);
}

std::vector<int> GlyphOf(const std::string& bitmap, int code) {
  std::vector<int> rows;
  for (int r = 0; r < kHeight; ++r)
    rows.push_back(static_cast<unsigned char>(bitmap[code * kHeight + r]));
  return rows;
}

void PutGlyph(std::string& bitmap, int code, const std::vector<int>& rows) {
  for (int r = 0; r < kHeight; ++r) bitmap[code * kHeight + r] = static_cast<char>(rows[r]);
}

std::string EightRowFont(const std::string& bitmap) {
  return FontFile(ConvertedFontLines(), 8, kHeight, bitmap);
}

// On 80 x 25 with a font of 8 rows: the screen cell of pixel (row, col) of the grid.
std::string Pixel(int row, int col) {
  return std::to_string(8 + 2 * col) + "," + std::to_string(9 + row);
}

// The palette's button in `column` (0, 1) of `line`, clicked; the palette opened by F2
// and closed by its close button around it.
std::string PaletteClick(int line, int column) {
  return "F2 wait:3 click:" + std::to_string(33 + 13 * column) + "," + std::to_string(9 + line) +
         " wait:2 click:29,7 wait:2";
}

// Saves the font under the name Save As offers, the file it came from.
constexpr const char* kSave = " a wait:30 Enter wait:5 ";

void ExpectShown(const std::string& dump, const std::string& text) {
  EXPECT_NE(dump.find(text), std::string::npos) << text << "\n" << dump;
}

// Each row works on the next character from A on, each of them kGlyph at first.
TEST(GlyforgeTools, EachOperationByKeyAndByMouseGivesItsGlyph) {
  struct Operation {
    const char* name;
    std::string steps;
    std::vector<int> expected;
  };
  const std::vector<int> flipped_left_right = {0x0F, 0x11, 0x11, 0x0F, 0x01, 0x01, 0x81, 0x3C};
  const std::vector<int> flipped_top_bottom = {0x3C, 0x81, 0x80, 0x80, 0xF0, 0x88, 0x88, 0xF0};
  const std::vector<int> turned_right = {0x7F, 0x09, 0x89, 0x89, 0x86, 0x80, 0x00, 0x40};
  const std::vector<int> turned_left = {0x02, 0x00, 0x01, 0x61, 0x91, 0x91, 0x90, 0xFE};
  const std::vector<int> inverted = {0x0F, 0x77, 0x77, 0x0F, 0x7F, 0x7F, 0x7E, 0xC3};
  const std::vector<int> bold = {0xF8, 0xCC, 0xCC, 0xF8, 0xC0, 0xC0, 0xC1, 0x3E};
  const std::vector<int> up = {0x88, 0x88, 0xF0, 0x80, 0x80, 0x81, 0x3C, 0x00};
  const std::vector<int> down = {0x00, 0xF0, 0x88, 0x88, 0xF0, 0x80, 0x80, 0x81};
  const std::vector<int> left = {0xE0, 0x10, 0x10, 0xE0, 0x00, 0x00, 0x02, 0x78};
  const std::vector<int> right = {0x78, 0x44, 0x44, 0x78, 0x40, 0x40, 0x40, 0x1E};
  const Operation operations[] = {
      {"FlipLeftRightKey", "x", flipped_left_right},
      {"FlipLeftRightMouse", PaletteClick(0, 0), flipped_left_right},
      {"FlipTopBottomKey", "v", flipped_top_bottom},
      {"FlipTopBottomMouse", PaletteClick(0, 1), flipped_top_bottom},
      {"TurnRightKey", "e", turned_right},
      {"TurnRightMouse", PaletteClick(1, 0), turned_right},
      {"TurnLeftKey", "q", turned_left},
      {"TurnLeftMouse", PaletteClick(1, 1), turned_left},
      {"InvertKey", "n", inverted},
      {"InvertMouse", PaletteClick(2, 0), inverted},
      {"BoldKey", "b", bold},
      {"BoldMouse", PaletteClick(2, 1), bold},
      {"MoveUpKey", "t", up},
      {"MoveUpMouse", PaletteClick(3, 0), up},
      {"MoveDownKey", "g", down},
      {"MoveDownMouse", PaletteClick(3, 1), down},
      {"MoveLeftKey", "f", left},
      {"MoveLeftMouse", PaletteClick(4, 0), left},
      {"MoveRightKey", "h", right},
      {"MoveRightMouse", PaletteClick(4, 1), right},
      // The pen, put down on the set pixel at the top left, clears the pixels the cursor
      // moves onto; lifted, it leaves the next one alone.
      {"PenKeys",
       "p wait:1 o Right Right Down o Down Esc",
       {0x10, 0x88, 0x88, 0xF0, 0x80, 0x80, 0x81, 0x3C}},
      // A click still inverts one pixel, on release.
      {"ClickMouse", "click:" + Pixel(0, 0), {0x70, 0x88, 0x88, 0xF0, 0x80, 0x80, 0x81, 0x3C}},
      // Pressed on a clear pixel and dragged across the glyph in one sample: the whole
      // line between is set, and the release inverts nothing.
      {"DragMouse",
       "mouse:" + Pixel(0, 7) + ",1 mouse:" + Pixel(7, 0) + ",1 mouse:" + Pixel(7, 0) + ",0",
       {0xF1, 0x8A, 0x8C, 0xF8, 0x90, 0xA0, 0xC1, 0xBC}},
      // Dragged from a set pixel, with samples inside the same pixel first: all cleared.
      {"DragClearingMouse",
       "mouse:" + Pixel(3, 0) + ",1 mouse:9,12,1 mouse:" + Pixel(3, 3) + ",1 mouse:" + Pixel(3, 3) +
           ",0",
       {0xF0, 0x88, 0x88, 0x00, 0x80, 0x80, 0x81, 0x3C}},
  };
  std::string bitmap(kGlyphs * kHeight, '\0');
  for (int code = kFirstCopy; code <= kLastCopy; ++code) PutGlyph(bitmap, code, kGlyph);
  std::string script = "wait:5";
  for (const Operation& operation : operations)
    script += " " + operation.steps + " wait:2 PgDn wait:2";
  const RunResult run = RunProgram(
      DesignerRun(script + kSave + "Alt+Q", {{"F8.FNT", EightRowFont(bitmap)}}, {"F8.FNT"}));
  EXPECT_EQ(run.status, 0) << run.err;
  const std::string saved = Bitmap(run.files.at("F8.FNT"));
  int code = kFirstCopy;
  for (const Operation& operation : operations) {
    EXPECT_EQ(GlyphOf(saved, code), operation.expected) << operation.name;
    PutGlyph(bitmap, code++, operation.expected);
  }
  // Nothing else changed.
  EXPECT_EQ(saved, bitmap);
}

TEST(GlyforgeTools, ARangeIsTransformedClearedAndPastedIntoAnotherFont) {
  const std::string raw = RawFont(kHeight);
  const std::string other(kGlyphs * kHeight, '\x55');
  // In F8: 00h-02h selected with Shift and the arrows in the map (the pointer off it) and
  // inverted; 61h-63h selected by a drag in the map and cleared with the palette's
  // button; 41h-43h typed into the range dialog and copied. F8 is saved, TWO loaded, and
  // the range pasted at the codes it came from, at 60h, and at FEh, where it is cut.
  // On 80 x 25 the map's "a" (row 6, column 1) is at column 22, row 11.
  const std::string script =
      "wait:5 mouse:1,1 m wait:3 Down Shift+Right Shift+Right Enter wait:3 n wait:2 "
      "m wait:3 mouse:22,11,1 mouse:25,11,1 mouse:28,11,1 mouse:28,11,0 wait:3 dump:dragged.txt " +
      PaletteClick(6, 1) +
      " F3 wait:3 Backspace Backspace \"41\" Tab Backspace Backspace \"43\" Enter wait:3 "
      "dump:typed.txt k" +
      kSave +
      "l wait:30 End Backspace Backspace Backspace Backspace Backspace Backspace \"TWO.FNT\" Enter "
      "wait:5 "
      "j wait:3 Enter wait:3 j wait:3 Backspace Backspace \"60\" Enter wait:3 "
      "j wait:3 Backspace Backspace \"FE\" Enter wait:3 dump:cut.txt Enter wait:2" +
      kSave + "Alt+Q";
  const RunResult run = RunProgram(DesignerRun(
      script, {{"F8.FNT", EightRowFont(raw)}, {"TWO.FNT", EightRowFont(other)}}, {"F8.FNT"}));
  EXPECT_EQ(run.status, 0) << run.err;
  ExpectShown(run.files.at("dragged.txt"), "Range: 61h-63h");
  ExpectShown(run.files.at("typed.txt"), "Range: 41h-43h");
  ExpectShown(run.files.at("cut.txt"), "The paste stopped at FFh: it filled FEh-FFh");
  ExpectShown(run.files.at("cut.txt"), "and left out the last 1 of the 3 characters copied.");

  std::string first = raw;
  for (int code = 0x00; code <= 0x02; ++code) {
    for (int r = 0; r < kHeight; ++r)
      first[code * kHeight + r] = static_cast<char>(~first[code * kHeight + r]);
  }
  first.replace(0x61 * kHeight, 3 * kHeight, 3 * kHeight, '\0');
  EXPECT_EQ(Bitmap(run.files.at("F8.FNT")), first);

  std::string second = other;
  const std::string copied = raw.substr(0x41 * kHeight, 3 * kHeight);
  second.replace(0x41 * kHeight, copied.size(), copied);
  second.replace(0x60 * kHeight, copied.size(), copied);
  second.replace(0xFE * kHeight, 2 * kHeight, copied.substr(0, 2 * kHeight));
  EXPECT_EQ(Bitmap(run.files.at("TWO.FNT")), second);
}

// The line-drawing character C4h (a line across row 3) fills the ninth column in the
// 9-dot picture, B4h (the same glyph) does not; both are 8 pixels wide in 8-dot cells.
TEST(GlyforgeTools, ThePreviewShowsALineTypedInTheFontInEightAndNineDotCells) {
  std::string bitmap(kGlyphs * kHeight, '\0');
  PutGlyph(bitmap, 0xC4, {0, 0, 0, 0xFF, 0, 0, 0, 0});
  PutGlyph(bitmap, 0xB4, {0, 0, 0, 0xFF, 0, 0, 0, 0});
  PutGlyph(bitmap, 'A', kGlyph);
  const RunResult run = RunProgram(
      // The dump is taken while the line is still being typed: the pictures follow the keys.
      DesignerRun("wait:5 w wait:3 \"A─┤\" wait:3 dump:preview.txt Enter Esc wait:2 Alt+Q",
                  {{"F8.FNT", EightRowFont(bitmap)}}, {"F8.FNT"}));
  EXPECT_EQ(run.status, 0) << run.err;
  const std::string& dump = run.files.at("preview.txt");
  // Rows 2 and 3 of A, then the two lines: in 8-dot cells, and in 9-dot cells where
  // only the line-drawing one reaches the next.
  ExpectShown(dump, "║█▄▄▄▀   ▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄ ");
  ExpectShown(dump, "║█▄▄▄▀    ▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄ ");
}

}  // namespace
}  // namespace suite_test
