// The text screen: windows, the cursor, writing, scrolling, screen areas and boxes.
#include "text_screen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "bios_data_area.h"
#include "crt_device.h"
#include "draw_line.h"
#include "platform_state.h"
#include "screen_snapshot.h"
#include "screen_fixture.h"
#include "text_output.h"
#include "vga.h"
#include "video_bios.h"

namespace suite_test {
namespace {

using namespace velkore;

using TextScreen = ScreenTest;

// Put writes the text with no line end, PutLine ends it through WriteLine, and Output sends a
// std::string_view through WriteOutput, the path the CRT device test watches.
void Put(const char* text) {
  WriteText(ShortText(text));
}
void PutLine(const char* text) {
  WriteLine(ShortText(text));
}
void Output(std::string_view text) {
  WriteOutput(text);
}

// VideoMode keeps the character height in its high byte and the mode in its low byte, and
// ScreenMax holds the last row above the last column, both zero-based: 0x1003 is 16-line mode 3,
// so 400 lines give 25 rows of 80 and 80 × 25 × 2 = 4000 bytes.
TEST_F(TextScreen, StateIsReadFromTheBios) {
  EXPECT_EQ(VideoMode, 0x1003);
  EXPECT_TRUE(DirectVideo);
  EXPECT_EQ(ScreenMax, 24 << 8 | 79);
  EXPECT_EQ(BytesPerRow, 160);
  EXPECT_EQ(CharHeight, 16);
  EXPECT_EQ(ScreenCenterX, 40);
  EXPECT_EQ(ScreenCenterY, 12);
  EXPECT_EQ(WindMax, ScreenMax);
  EXPECT_EQ(ScreenBytes(), 4000);
  // With 8 lines a character, 400 / 8 = 50 rows, the last one 49, and 80 × 50 × 2 = 8000 bytes.
  SetVideoMode(0x0803);  // mode 3 with the 8 x 8 font: 50 rows
  EXPECT_EQ(VideoMode, 0x0803);
  EXPECT_EQ(ScreenMax, 49 << 8 | 79);
  EXPECT_EQ(ScreenBytes(), 8000);
  // 14-line characters give 400 / 14 = 28 whole rows, so the last row is 27.
  SetVideoMode(0x0E03);
  EXPECT_EQ(ScreenMax, 27 << 8 | 79);
  // Mode 13h turns direct video off, and ScreenBytes then reports 0x2000.
  SetVideoMode(0x13);
  EXPECT_FALSE(DirectVideo);
  EXPECT_EQ(ScreenBytes(), 0x2000);
}

// A high byte of FFh asks for the user font at FontPointer, FontHeight lines a character; the
// character generator keeps 32 bytes a character, so index c * 32 is the first line of character
// c.
TEST_F(TextScreen, UserFontModeSetLoads255Characters) {
  std::vector<std::uint8_t> font(256 * 10, 0x81);
  FontPointer = font.data();
  FontHeight = 10;
  const std::uint8_t last_before = machine::vga::State().font[0][255 * 32];
  SetVideoMode(0xFF03);
  EXPECT_EQ(CharHeight, 10);
  // 400 lines of 10-line characters give 40 rows, the last one 39.
  EXPECT_EQ(ScreenMax >> 8, 39);  // 400 lines / 10
  EXPECT_EQ(machine::vga::State().font[0][254 * 32], 0x81);
  // Characters 0 to 254 are loaded and 255 keeps its old pattern, although the buffer holds 256.
  EXPECT_EQ(machine::vga::State().font[0][255 * 32], last_before);
}

// Window takes 1-based corners; WindMin and WindMax hold them zero-based as row << 8 | column.
TEST_F(TextScreen, WindowCornersAreSwappedAndBadOnesIgnored) {
  struct Case {
    int x1, y1, x2, y2;
    std::uint16_t min, max;
  };
  const std::uint16_t whole_max = 24 << 8 | 79;
  // Reversed corners are put in order, so (10,5)-(1,1) becomes columns 0..9 and rows 0..4; each
  // other bad case leaves the whole-screen window set just before, and (3,4)-(80,25) gives a
  // minimum of 3 << 8 | 2.
  for (const Case c : {Case{10, 5, 1, 1, 0, 4 << 8 | 9},  // reversed corners
                       Case{0, 1, 10, 10, 0, whole_max},  // a corner 0
                       Case{1, 1, 81, 10, 0, whole_max},  // past the screen's columns
                       Case{1, 1, 80, 26, 0, whole_max},  // past its rows
                       Case{1, 1, 129, 3, 0, whole_max},  // above 128
                       Case{-1, 1, 10, 10, 0, whole_max},  // negative: above 128 as a byte
                       Case{3, 4, 80, 25, 3 << 8 | 2, whole_max}}) {
    // Resetting first is what lets a rejected call show as an unchanged window.
    Window(1, 1, 80, 25);
    Window(c.x1, c.y1, c.x2, c.y2);
    EXPECT_EQ(WindMin, c.min) << c.x1 << "," << c.y1 << "," << c.x2 << "," << c.y2;
    EXPECT_EQ(WindMax, c.max) << c.x1 << "," << c.y1 << "," << c.x2 << "," << c.y2;
  }
  // A new window homes the cursor; it is 20 − 5 + 1 = 16 columns and 10 − 5 + 1 = 6 rows.
  Window(5, 5, 20, 10);
  EXPECT_EQ(WhereX(), 1);
  EXPECT_EQ(WhereY(), 1);
  EXPECT_EQ(WindowWidth(), 16);
  EXPECT_EQ(WindowHeight(), 6);
}

// SubWindow's corners count from the current window's top-left: in (11,6)-(40,20), (2,2)-(5,4)
// lands on screen columns 12..15 and rows 7..9, zero-based 11..14 and 6..8.
TEST_F(TextScreen, SubWindowIsRelativeAndStaysInside) {
  Window(11, 6, 40, 20);
  SubWindow(2, 2, 5, 4);
  EXPECT_EQ(WindMin, 6 << 8 | 11);
  EXPECT_EQ(WindMax, 8 << 8 | 14);
  // The sub-window is 4 columns wide, so a right edge of 5 is rejected and the window stays as it
  // was.
  SubWindow(1, 1, 5, 4);  // would reach past the current window's width of 4
  EXPECT_EQ(WindMax, 8 << 8 | 14);
}

TEST_F(TextScreen, GotoXYWrapsAroundTheWindowOnEachAxis) {
  Window(1, 1, 20, 10);
  struct Case {
    int x, y, where_x, where_y;
  };
  // Each axis wraps as ((v − 1) mod size) + 1 in this 20 × 10 window: x = 0 gives 20, x = 25 gives
  // 5, y = 12 gives 2; INT_MIN leaves −8 mod 20, one less is −9, which wraps to 11, plus 1 gives
  // 12, with no overflow at either end of the range.
  for (const Case c :
       {Case{0, 1, 20, 1}, Case{25, 3, 5, 3}, Case{21, 11, 1, 1}, Case{5, 0, 5, 10},
        Case{-1, 12, 19, 2}, Case{INT_MIN, INT_MAX, 12, 7}, Case{INT_MAX, INT_MIN, 7, 2}}) {
    GotoXY(c.x, c.y);
    EXPECT_EQ(WhereX(), c.where_x) << c.x << "," << c.y;
    EXPECT_EQ(WhereY(), c.where_y) << c.x << "," << c.y;
  }
  // Window (11,6) starts at zero-based column 10 and row 5, so GotoXY(3,2) puts CursorPos at row
  // 6, column 12.
  Window(11, 6, 30, 15);
  GotoXY(3, 2);
  EXPECT_EQ(CursorPos, 6 << 8 | 12);
  EXPECT_EQ(machine::video::GetCursor(0).row, 6);  // the hardware cursor followed
  EXPECT_EQ(machine::video::GetCursor(0).column, 12);
}

// The 81st character goes to column 1 of the next row in TextAttr and the cursor ends one past it;
// the row expectations leave out trailing blanks.
TEST_F(TextScreen, WritingPastTheRightEdgeGoesOnTheNextRow) {
  TextAttr = 0x1E;
  WriteText(ShortText(std::string(81, 'a')));
  EXPECT_EQ(ScreenRow(1), std::string(80, 'a'));
  EXPECT_EQ(ScreenRow(2), "a");
  EXPECT_EQ(AttrAt(1, 2), 0x1E);
  EXPECT_EQ(WhereX(), 2);
  EXPECT_EQ(WhereY(), 2);
}

// In a 3-row window the third line end scrolls "one" off, so "four" lands on row 3.
TEST_F(TextScreen, OutputPastTheBottomScrollsOrWrapsToTheTop) {
  Window(1, 1, 10, 3);
  PutLine("one");
  PutLine("two");
  PutLine("three");
  Put("four");
  EXPECT_EQ(ScreenRow(1), "two");
  EXPECT_EQ(ScreenRow(2), "three");
  EXPECT_EQ(ScreenRow(3), "four");
  // Without scrolling, a line end on the bottom row goes to the top-left instead, and "X"
  // overwrites the first cell of "two".
  ScrollEnabled = false;
  NewLine();
  EXPECT_EQ(WhereX(), 1);
  EXPECT_EQ(WhereY(), 1);
  Put("X");
  EXPECT_EQ(ScreenRow(1), "Xwo");
  EXPECT_EQ(ScreenRow(3), "four");
}

// The 4 × 2 window is cleared to '.' in 70h; "abcd" and "efgh" fill it, "ij" scrolls it up one row
// whose new bottom is filled with FillChar, and the '#' cells around the window stay.
TEST_F(TextScreen, ScrollingFillsWithFillCharAndKeepsOutsideCells) {
  FillScreen('#');
  Window(3, 2, 6, 3);
  FillChar = '.';
  TextAttr = 0x70;
  ClrScr();
  Put("abcdefghij");  // 4 per row: the third row scrolls the window
  EXPECT_EQ(ScreenRow(1), std::string(80, '#'));
  EXPECT_EQ(ScreenRow(2), "##efgh" + std::string(74, '#'));
  EXPECT_EQ(ScreenRow(3), "##ij.." + std::string(74, '#'));
  EXPECT_EQ(AttrAt(6, 3), 0x70);
}

// LineFeed moves one row down and keeps the column; on the bottom row it scrolls the window, and
// with scrolling off it goes to the top row instead.
TEST_F(TextScreen, LineFeedKeepsTheColumn) {
  Window(1, 1, 10, 2);
  GotoXY(4, 1);
  LineFeed();
  EXPECT_EQ(WhereX(), 4);
  EXPECT_EQ(WhereY(), 2);
  Put("x");
  GotoXY(4, 2);
  LineFeed();  // scrolls and stays in the column
  EXPECT_EQ(WhereX(), 4);
  EXPECT_EQ(WhereY(), 2);
  EXPECT_EQ(ScreenRow(1), "   x");
  ScrollEnabled = false;
  LineFeed();
  EXPECT_EQ(WhereX(), 4);
  EXPECT_EQ(WhereY(), 1);
}

// ReadChar and ReadCell both advance the cursor as writing does; ReadCell returns the attribute
// above the character, here 07h and 'i'. RecolorCell changes only the attribute to TextAttr and
// advances one column.
TEST_F(TextScreen, ReadingAndRecolouringAdvanceLikeWriting) {
  Put("hi");
  GotoXY(1, 1);
  EXPECT_EQ(ReadChar(), 'h');
  EXPECT_EQ(ReadCell(), 0x0700 | 'i');
  EXPECT_EQ(WhereX(), 3);
  GotoXY(1, 1);
  TextAttr = 0x4E;
  RecolorCell();
  EXPECT_EQ(CharAt(1, 1), 'h');
  EXPECT_EQ(AttrAt(1, 1), 0x4E);
  EXPECT_EQ(AttrAt(2, 1), 0x07);
  EXPECT_EQ(WhereX(), 2);
}

// The window covers screen columns 2..5 and rows 2..4; ClrEol at window column 2 blanks screen
// columns 3..5 of row 2 and leaves the cursor where it was.
TEST_F(TextScreen, ClrEolInsertLineAndDeleteLineStayInTheWindow) {
  FillScreen('#');
  Window(2, 2, 5, 4);
  GotoXY(2, 1);
  ClrEol();
  EXPECT_EQ(ScreenRow(2).substr(0, 6), "##   #");
  EXPECT_EQ(WhereX(), 2);
  GotoXY(1, 2);
  Put("ab");
  GotoXY(1, 2);
  // Inserting at window row 2 blanks screen row 3, pushes "ab" down to row 4 and drops the
  // window's old bottom row; cells outside the window keep their '#'.
  InsertLine();
  EXPECT_EQ(ScreenRow(3).substr(0, 6), "#    #");
  EXPECT_EQ(ScreenRow(4).substr(0, 6), "#ab###");  // the bottom row was lost
  EXPECT_EQ(WhereX(), 1);
  EXPECT_EQ(WhereY(), 2);
  FillChar = '.';
  GotoXY(3, 2);
  // Deleting window row 2 drops that row, pulls "ab" up to screen row 3 and fills the freed bottom
  // row with FillChar; row 5 lies below the window and is untouched.
  DeleteLine();
  EXPECT_EQ(ScreenRow(3).substr(0, 6), "#ab###");  // the cursor's row was lost
  EXPECT_EQ(ScreenRow(4).substr(0, 6), "#....#");
  EXPECT_EQ(ScreenRow(5).substr(0, 6), "######");
  EXPECT_EQ(WhereX(), 3);
  EXPECT_EQ(WhereY(), 2);
}

// The size is two header bytes plus two a cell: 80 × 25 × 2 + 2 = 4002, the same with the corners
// reversed.
TEST_F(TextScreen, SaveRectStoresBlanksOutsideTheWindowAndRestoreRectClips) {
  EXPECT_EQ(RectBytes(1, 1, 80, 25), 4002);
  EXPECT_EQ(RectBytes(80, 25, 1, 1), 4002);
  Put("abc");
  Window(2, 1, 80, 25);
  TextAttr = 0x17;
  // Rectangle coordinates are window-relative: in a window starting at screen column 2, x = 0 is
  // screen column 1, outside it.
  std::vector<std::uint8_t> saved(RectBytes(0, 1, 2, 1));
  GotoXY(5, 5);
  SaveRect(2, 1, 0, 1, saved.data());  // corners are put in order
  // The header holds width − 1 and height − 1, here 2 and 0; the cell outside the window is stored
  // as a blank in TextAttr, and the cursor does not move.
  EXPECT_EQ(saved, (std::vector<std::uint8_t>{2, 0, ' ', 0x17, 'b', 0x07, 'c', 0x07}));
  EXPECT_EQ(WhereX(), 5);
  EXPECT_EQ(WhereY(), 5);
  Window(1, 1, 80, 25);
  Window(1, 1, 3, 3);
  // Restored at window (2,3), the three cells fall on columns 2..4, and the last one, outside the
  // 3-column window, is dropped.
  RestoreRect(2, 3, saved.data());  // the third cell falls outside
  EXPECT_EQ(ScreenRow(3), "  b");
  EXPECT_EQ(AttrAt(2, 3), 0x17);
  EXPECT_EQ(AttrAt(3, 3), 0x07);
  EXPECT_EQ(CharAt(4, 3), ' ');
  EXPECT_EQ(TextAttr, 0x17);
}

// Corners are sorted and the saved area keeps at most 256 columns and rows counted from its
// top-left, so INT_MIN..1 keeps 256 × 256 cells: 256 × 256 × 2 + 2 = 131074 bytes.
TEST_F(TextScreen, SavedAreaHoldsAtMost256ColumnsAndRowsFromItsTopLeft) {
  FillScreen('.');
  const struct {
    int x1, y1, x2, y2;
    int width, height;  // of what is saved
  } cases[] = {
      {INT_MIN, INT_MIN, 1, 1, 256, 256},
      {INT_MAX, INT_MAX, INT_MIN, INT_MIN, 256, 256},
      {1, 1, 300, 1, 256, 1},
      {INT_MAX, INT_MAX, INT_MAX, INT_MAX, 1, 1},
      {INT_MIN, 1, INT_MIN + 2, 2, 3, 2},
      {-100000, -100000, 100000, 100000, 256, 256},
  };
  constexpr std::uint8_t kGuard = 0xEE;
  for (const auto& c : cases) {
    const int bytes = RectBytes(c.x1, c.y1, c.x2, c.y2);
    EXPECT_EQ(bytes, c.width * c.height * 2 + 2) << c.x1 << "," << c.y1 << "," << c.x2;
    // Sixteen guard bytes past the computed size catch any write beyond it.
    std::vector<std::uint8_t> buffer(static_cast<std::size_t>(bytes) + 16, kGuard);
    SaveRect(c.x1, c.y1, c.x2, c.y2, buffer.data());
    EXPECT_EQ(buffer[0], c.width - 1);
    EXPECT_EQ(buffer[1], c.height - 1);
    EXPECT_EQ(std::count(buffer.begin() + bytes, buffer.end(), kGuard), 16) << "wrote past the end";
  }
  std::vector<std::uint8_t> wide(RectBytes(1, 1, 300, 1));
  SaveRect(1, 1, 300, 1, wide.data());
  // Of the 256 saved columns only the first 80 lie on the screen; cell 81 starts at byte 2 + 80 ×
  // 2.
  EXPECT_EQ(wide[2], '.');                                      // the screen's first cell
  EXPECT_EQ(wide[2 + 80 * 2], static_cast<std::uint8_t>(' '));  // beyond it, FillChar
}

// Every drawing operation clips arguments at the far ends of the int range as it clips
// near ones: no overflow, no long walk through cells that cannot be drawn.
TEST_F(TextScreen, DrawingClipsArgumentsAtTheEndsOfTheIntRange) {
  // The header's 255, 255 makes this a 256 × 256 block of 'x' in 07h for the restore cases.
  std::vector<std::uint8_t> big(RectBytes(1, 1, 256, 256));
  big[0] = big[1] = 255;
  for (std::size_t i = 2; i < big.size(); i += 2) {
    big[i] = 'x';
    big[i + 1] = 0x07;
  }
  // Only the parts on the screen are drawn: the box to the far end shows its top row (80 cells)
  // and its left side (24 more). The line cases treat the third argument as a length, so from
  // INT_MIN a length of INT_MAX ends before column 1 and nothing shows. Restoring the 256-cell
  // block at −254 leaves only its last cell, at 1,1.
  const struct {
    const char* name;
    std::function<void()> draw;
    const char* rows[2];  // the first cells of rows 1 and 2
    // Shadows change only attributes, so rows read unchanged while the count still sees them: the
    // shadow from the far start shades column 2 of rows 1 and 2 and column 1 of row 2.
    int changed;          // cells of the screen no longer '.' in attribute 07h
  } cases[] = {
      {"box around everything",
       [] { DrawBox(INT_MIN, INT_MIN, INT_MAX, INT_MAX, 0); },
       {"....", "...."},
       0},
      {"box to the far end",
       [] { DrawBox(1, 1, INT_MAX, INT_MAX, 0); },
       {"\xDA\xC4\xC4\xC4", "\xB3..."},
       80 + 24},
      {"box from the far start",
       [] { DrawBox(INT_MIN, INT_MIN, 2, 2, 3); },
       {".\xBA..", "\xCD\xBC.."},
       3},
      {"shadow of everything",
       [] { DrawShadow(INT_MIN, INT_MIN, INT_MAX, INT_MAX, true); },
       {"....", "...."},
       0},
      {"shadow from the far start",
       [] { DrawShadow(INT_MIN, INT_MIN, 1, 1, false); },
       {"....", "...."},
       3},
      {"shadow at the far end",
       [] { DrawShadow(INT_MAX, INT_MAX, INT_MAX, INT_MAX, true); },
       {"....", "...."},
       0},
      {"wide shadow ending at the far end",
       [] { DrawShadow(INT_MAX - 1, INT_MIN, INT_MAX, INT_MAX, true); },
       {"....", "...."},
       0},
      {"line from the far left", [] { DrawLine(INT_MIN, 1, INT_MAX, 0); }, {"....", "...."}, 0},
      {"line to the far right",
       [] { DrawLine(1, 1, INT_MAX, 0); },
       {"\xC4\xC4\xC4\xC4", "...."},
       80},
      {"line beside the window",
       [] { DrawLine(INT_MAX, INT_MIN, INT_MAX, kLineVertical); },
       {"....", "...."},
       0},
      {"line down through the window",
       [] { DrawLine(3, -100, INT_MAX, kLineVertical); },
       {"..\xB3.", "..\xB3."},
       25},
      {"line down from the far top",
       [] { DrawLine(3, INT_MIN, INT_MAX, kLineVertical); },
       {"....", "...."},
       0},
      {"restore at the far end",
       [&] { RestoreRect(INT_MAX, INT_MAX, big.data()); },
       {"....", "...."},
       0},
      {"restore at the far start",
       [&] { RestoreRect(INT_MIN, INT_MIN, big.data()); },
       {"....", "...."},
       0},
      {"restore reaching in", [&] { RestoreRect(-254, -254, big.data()); }, {"x...", "...."}, 1},
  };
  // Each case clears in 07h and fills with '.', so any cell whose character or attribute then
  // differs counts as changed.
  for (const auto& c : cases) {
    TextAttr = 0x07;
    ClrScr();
    FillScreen('.');
    c.draw();
    EXPECT_EQ(ScreenRow(1).substr(0, 4), c.rows[0]) << c.name;
    EXPECT_EQ(ScreenRow(2).substr(0, 4), c.rows[1]) << c.name;
    int changed = 0;
    for (int y = 1; y <= 25; ++y) {
      for (int x = 1; x <= 80; ++x) changed += CharAt(x, y) != '.' || AttrAt(x, y) != 0x07;
    }
    EXPECT_EQ(changed, c.changed) << c.name;
  }
}

// Each of the four styles draws a 3 × 3 box of corners, sides and a blank middle, and the cursor
// stays at 9,9.
TEST_F(TextScreen, DrawBoxDrawsEachStyleAndLeavesOutClippedSides) {
  const char* expected[4][3] = {{"\xDA\xC4\xBF", "\xB3 \xB3", "\xC0\xC4\xD9"},
                                {"\xD6\xC4\xB7", "\xBA \xBA", "\xD3\xC4\xBD"},
                                {"\xD5\xCD\xB8", "\xB3 \xB3", "\xD4\xCD\xBE"},
                                {"\xC9\xCD\xBB", "\xBA \xBA", "\xC8\xCD\xBC"}};
  for (int style = 0; style < 4; ++style) {
    ClrScr();
    GotoXY(9, 9);
    DrawBox(1, 1, 3, 3, style);
    for (int row = 0; row < 3; ++row) EXPECT_EQ(ScreenRow(row + 1), expected[style][row]);
    EXPECT_EQ(WhereX(), 9);
  }
  ClrScr();
  FillScreen('.');
  // In a 4 × 3 window the box's right side (column 6) and bottom (row 4) fall outside and are left
  // out, and the top stops at column 4 without a right corner.
  Window(1, 1, 4, 3);
  DrawBox(2, 2, 6, 4, 0);  // right side and bottom are outside the window
  EXPECT_EQ(ScreenRow(2).substr(0, 6), ".\xDA\xC4\xC4..");
  EXPECT_EQ(ScreenRow(3).substr(0, 6), ".\xB3....");
  EXPECT_EQ(ScreenRow(4).substr(0, 6), "......");
}

// The shade is attribute 08h with characters kept and TextAttr unchanged: a right column at x2 + 1
// from y1 + 1 to y2 + 1, and a bottom row at y2 + 1 from x1 + 1 to x2.
TEST_F(TextScreen, DrawShadowDarkensRightAndBottomCells) {
  FillScreen('x');
  TextAttr = 0x1F;
  DrawShadow(2, 2, 5, 4, false);
  // Column 6 from row 3 to 5, row 5 from column 3 to 5.
  for (int y = 1; y <= 6; ++y) {
    for (int x = 1; x <= 7; ++x) {
      const bool shaded = (x == 6 && y >= 3 && y <= 5) || (y == 5 && x >= 3 && x <= 5);
      EXPECT_EQ(AttrAt(x, y), shaded ? 0x08 : 0x07) << x << "," << y;
      EXPECT_EQ(CharAt(x, y), 'x');
    }
  }
  EXPECT_EQ(TextAttr, 0x1F);
  // The first clear uses 1Fh; clearing again after setting 07h gives the later checks a 07h
  // background.
  ClrScr();
  TextAttr = 0x07;
  ClrScr();
  // The wide shadow covers columns 6 and 7 and starts its bottom at column 4.
  DrawShadow(2, 2, 5, 4, true);  // two columns wide, bottom from x1 + 2
  EXPECT_EQ(AttrAt(7, 5), 0x08);
  EXPECT_EQ(AttrAt(3, 5), 0x07);
  EXPECT_EQ(AttrAt(4, 5), 0x08);
  ClrScr();
  DrawShadow(3, 3, 3, 3, false);  // one cell: no right part, no bottom part
  EXPECT_EQ(AttrAt(4, 4), 0x07);
  EXPECT_EQ(AttrAt(3, 4), 0x07);
  // A 5-column window drops the right part at column 6 but keeps the bottom row's cells through
  // column 5.
  Window(1, 1, 5, 25);
  DrawShadow(2, 2, 5, 4, false);  // the right part lies outside the window
  EXPECT_EQ(AttrAt(6, 3), 0x07);
  EXPECT_EQ(AttrAt(5, 5), 0x08);
}

// Shapes hold the start line above the end line; hiding sets bit 5 of the start line, which the
// CRTC cursor start register shows. SetEditCursor chooses by InsertMode, and RestoreCursorShape
// goes back to StartupCursorShape.
TEST_F(TextScreen, CursorShapesAndBlink) {
  EXPECT_EQ(StartupCursorShape, 0x0607);
  HideCursor();
  EXPECT_EQ(GetCursorShape(), 0x2000);
  EXPECT_EQ(machine::vga::ReadCrtc(machine::vga::kCrtcCursorStart) & 0x20, 0x20);
  InsertMode = 1;
  SetEditCursor();
  EXPECT_EQ(GetCursorShape(), 0x100E);
  InsertMode = 0;
  SetEditCursor();
  EXPECT_EQ(GetCursorShape(), 0x0807);
  RestoreCursorShape();
  EXPECT_EQ(GetCursorShape(), 0x0607);
  EXPECT_TRUE(BlinkEnabled());
  SetBlink(false);
  EXPECT_FALSE(BlinkEnabled());
}

// The edit cursor's shapes go through the video BIOS's cursor emulation, so the screen
// shows them: the insert cursor on the cell's last lines, the overwrite one from the
// start-up shape's end line (in 14 lines 0707h is a CGA shape and fits to line 12).
TEST_F(TextScreen, EditCursorsShowInEveryCharacterHeight) {
  struct Case {
    int height;
    int insert_start, insert_end, overwrite_start, overwrite_end;
  };
  // SetVideoMode gets height << 8 | 3, so each case runs in mode 3 with that character height;
  // insert is checked before overwrite.
  for (const Case c : {Case{8, 6, 7, 4, 7}, Case{14, 12, 13, 12, 12}, Case{16, 14, 15, 7, 15}}) {
    SCOPED_TRACE(c.height);
    SetVideoMode(static_cast<std::uint16_t>(c.height << 8 | 0x03));
    for (const std::uint8_t mode : {1, 0}) {
      InsertMode = mode;
      SetEditCursor();
      // The snapshot gives the cursor the screen shows, not the shape that was asked for.
      const machine::ScreenSnapshot shot = machine::TakeSnapshot();
      EXPECT_TRUE(shot.cursor_visible);
      EXPECT_EQ(shot.cursor_start, mode ? c.insert_start : c.overwrite_start);
      EXPECT_EQ(shot.cursor_end, mode ? c.insert_end : c.overwrite_end);
    }
  }
}

// While the target is a buffer, writes land only there; CopyFromScreen fills the buffer from the
// screen, and CopyToScreen later shows it.
TEST_F(TextScreen, DrawingTargetTakesTheWritesUntilCopiedToTheScreen) {
  std::vector<std::uint8_t> buffer(ScreenBytes());
  CopyFromScreen();  // nothing: the target is the screen
  SetDrawTarget(buffer.data());
  CopyFromScreen();
  Put("off screen");
  EXPECT_EQ(ScreenRow(1), "");
  EXPECT_EQ(buffer[0], 'o');
  CopyToScreen();
  EXPECT_EQ(ScreenRow(1), "off screen");
  EXPECT_EQ(GetDrawTarget(), buffer.data());
  SetDrawTarget(nullptr);  // a null target is the screen again
  EXPECT_EQ(GetDrawTarget(), ScreenPage);
  GotoXY(1, 1);
  Put("ON");
  // Back on the screen, "ON" overwrites the first two cells of the copied text.
  EXPECT_EQ(ScreenRow(1), "ONf screen");
}

// With control characters on, CR returns to column 1 so 'X' overwrites 'a', backspace steps back
// so 'Y' overwrites 't', and a lone LF starts the next row at column 1.
TEST_F(TextScreen, CrtDeviceObeysControlCharactersWhenAsked) {
  InstallCrtDevice();
  Output("abc\rX\r\nnext\bY\n");
  EXPECT_EQ(ScreenRow(1), "Xbc");
  EXPECT_EQ(ScreenRow(2), "nexY");
  EXPECT_EQ(WhereY(), 3);
  EXPECT_EQ(WhereX(), 1);
  Output("\b");  // at column 1 to the last column of the same row
  EXPECT_EQ(WhereX(), 80);
  EXPECT_EQ(WhereY(), 3);
  // With ControlChars off, CR and LF are written into cells like any other character.
  ControlChars = false;
  GotoXY(1, 4);
  Output("\r\n");
  EXPECT_EQ(ScreenRow(4), "\r\n");
  RemoveCrtDevice();
}

// Text passed over a screen nobody sees leaves the cursor where drawing it would, through
// wraps at the window's edge, scrolling at its bottom and wrapping to its top, and
// changes no cell.
TEST_F(TextScreen, PassedTextMovesTheCursorAsDrawnTextWithoutTouchingCells) {
  // Each case runs twice from the same window and start: once passing the text plus line_ends '\n'
  // characters, once drawing it and calling NewLine as often, and both must end at the same
  // cursor.
  struct Case {
    const char* name;
    int x1, y1, x2, y2;  // the window
    int x, y;            // where the text starts in it
    bool scroll;
    std::string_view text;
    int line_ends;  // NewLine after the text
  };
  const Case cases[] = {
      {"within a row", 1, 1, 80, 25, 3, 2, true, "abc", 0},
      {"to the row's end", 1, 1, 80, 25, 78, 1, true, "abc", 0},
      {"across rows of a narrow window", 10, 5, 14, 9, 4, 2, true, "abcdefghijkl", 1},
      {"scrolling at the bottom", 1, 1, 80, 25, 75, 25, true, "0123456789", 2},
      {"wrapping to the top", 5, 5, 20, 8, 1, 4, false, "0123456789abcdefg", 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto write = [&](bool drawn) {
      ScrollEnabled = c.scroll;
      Window(c.x1, c.y1, c.x2, c.y2);
      GotoXY(c.x, c.y);
      if (drawn) {
        WriteChars(c.text);
        for (int i = 0; i < c.line_ends; ++i) NewLine();
      } else {
        PassText(std::string(c.text) + std::string(static_cast<std::size_t>(c.line_ends), '\n'));
      }
      return std::pair{WhereX(), WhereY()};
    };
    Window(1, 1, 80, 25);
    ClrScr();
    const auto passed = write(false);
    // The passed run must leave every row blank.
    for (int row = 1; row <= 25; ++row) EXPECT_EQ(ScreenRow(row), "") << row;
    // The hardware cursor stays where the text began until something needs it.
    const auto bios_cursor = [] {
      const machine::video::Cursor cursor = machine::video::GetCursor(ActivePage);
      return std::pair{int{cursor.column}, int{cursor.row}};
    };
    // Both coordinates are 1-based, so the zero-based hardware position is x1 + x − 2: for the
    // narrow window, column 10 + 4 − 2 = 12 and row 5 + 2 − 2 = 5.
    EXPECT_EQ(bios_cursor(), std::pair(c.x1 + c.x - 2, c.y1 + c.y - 2));
    // WindMin's low byte is the window's zero-based left column and its high byte the top row,
    // turning WhereX and WhereY into screen coordinates.
    const std::pair text_cursor{(WindMin & 0xFF) + WhereX() - 1, (WindMin >> 8) + WhereY() - 1};
    // Only after CatchUpHardwareCursor must the hardware cursor match the text cursor.
    CatchUpHardwareCursor();
    EXPECT_EQ(bios_cursor(), text_cursor);
    EXPECT_EQ(passed, write(true));
  }
}

// Window (5,5) gives WindMin 4 << 8 | 4; everything changed after the save, the hidden cursor
// included, comes back from it.
TEST_F(TextScreen, WindowStateComesBack) {
  Window(5, 5, 30, 10);
  GotoXY(3, 4);
  TextAttr = 0x2A;
  FillChar = '*';
  SetCursorShape(0x0007);
  WindowState saved;
  SaveWindowState(saved);
  Window(1, 1, 80, 25);
  TextAttr = 0x07;
  FillChar = ' ';
  HideCursor();
  RestoreWindowState(saved);
  EXPECT_EQ(WindMin, 4 << 8 | 4);
  EXPECT_EQ(WhereX(), 3);
  EXPECT_EQ(WhereY(), 4);
  EXPECT_EQ(TextAttr, 0x2A);
  EXPECT_EQ(FillChar, '*');
  EXPECT_EQ(GetCursorShape(), 0x0007);
}

// The saved state includes the video mode: after mode 0801h, restoring brings back 16-line mode 3
// with its character height, the window (zero-based 2 << 8 | 1 to 19 << 8 | 39), cursor,
// attribute, blink and cursor shape; ScrollEnabled is changed after the save to show that it comes
// back too.
TEST_F(TextScreen, PlatformStateComesBackAcrossAModeChange) {
  Window(2, 3, 40, 20);
  GotoXY(5, 6);
  TextAttr = 0x3B;
  ScrollEnabled = false;
  SetBlink(false);
  SetCursorShape(0x0507);
  PlatformState saved;
  SavePlatformState(saved);
  SetVideoMode(0x0801);
  ScrollEnabled = true;
  RestorePlatformState(saved);
  EXPECT_EQ(VideoMode, 0x1003);
  EXPECT_EQ(WindMin, 2 << 8 | 1);
  EXPECT_EQ(WindMax, 19 << 8 | 39);
  EXPECT_EQ(WhereX(), 5);
  EXPECT_EQ(WhereY(), 6);
  EXPECT_EQ(TextAttr, 0x3B);
  EXPECT_FALSE(ScrollEnabled);
  EXPECT_FALSE(BlinkEnabled());
  EXPECT_EQ(GetCursorShape(), 0x0507);
  EXPECT_EQ(CharHeight, 16);
}

// Window rows 30..40 exist only in the 40-row user-font mode, so WindMax coming back as row 39
// shows the mode was rebuilt.
TEST_F(TextScreen, PlatformStateSavedWithTheUserFontLoadsItAgain) {
  std::vector<std::uint8_t> font(256 * 10, 0x81);
  FontPointer = font.data();
  FontHeight = 10;
  SetVideoMode(0xFF03);  // 40 rows of 10 scan lines
  Window(1, 30, 80, 40);
  PlatformState saved;
  SavePlatformState(saved);
  FontHeight = 8;
  SetVideoMode(0x1003);
  RestorePlatformState(saved);
  // After the restore VideoMode carries the font's height, 0Ah, rather than FFh, FontHeight is
  // back from 8 to 10, and the 81h pattern is loaded again.
  EXPECT_EQ(VideoMode, 0x0A03);
  EXPECT_EQ(CharHeight, 10);
  EXPECT_EQ(FontHeight, 10);
  EXPECT_EQ(ScreenMax, 39 << 8 | 79);
  EXPECT_EQ(WindMax, 39 << 8 | 79);
  EXPECT_EQ(machine::vga::State().font[0]['A' * 32], 0x81);
}

// Mode 13h is not direct video, so these calls go through the video BIOS; ReadChar reads each
// character back and advances, leaving the cursor at column 5 before ClrEol fills the rest of row
// 2 with '-'.
TEST_F(TextScreen, Mode13hGoesThroughTheBios) {
  SetVideoMode(0x13);
  TextAttr = 0x0E;
  Window(1, 1, 40, 25);
  GotoXY(3, 2);
  Put("Hi");
  GotoXY(3, 2);
  EXPECT_EQ(ReadChar(), 'H');
  EXPECT_EQ(ReadChar(), 'i');
  FillChar = '-';
  ClrEol();
  GotoXY(5, 2);
  EXPECT_EQ(ReadChar(), '-');
  // InsertLine at row 2 moves "Hi" down to row 3, and DeleteLine at row 1 moves it back to row 2.
  InsertLine();
  GotoXY(3, 3);
  EXPECT_EQ(ReadChar(), 'H');
  GotoXY(1, 1);
  DeleteLine();
  GotoXY(3, 2);
  EXPECT_EQ(ReadChar(), 'H');
}

}  // namespace
}  // namespace suite_test
