// Lines that join what is already on the screen.
#include "draw_line.h"

#include <gtest/gtest.h>

#include "screen_fixture.h"
#include "text_screen.h"

namespace suite_test {
namespace {

using namespace velkore;

using DrawLineTest = ScreenTest;

// Each case draws on a 3 x 3 area whose middle cell holds `under`, a line of 3 through
// (or from, or to) the middle cell, and expects the middle cell's new character.
struct JoinCase {
  const char* name;
  std::uint8_t under;
  int x, y, flags;
  std::uint8_t expected;
};

TEST_F(DrawLineTest, JoinsTheCharacterUnderEachCell) {
  const JoinCase cases[] = {
      {"single across double vertical", 0xBA, 1, 2, 0, 0xD7},
      {"double across single vertical", 0xB3, 1, 2, kLineDouble, 0xD8},
      {"single across single vertical", 0xB3, 1, 2, 0, 0xC5},
      {"starting on a double corner", 0xC9, 2, 2, 0, 0xD6},
      {"across a single corner from its left", 0xDA, 1, 2, 0, 0xC2},
      {"ending on a single corner", 0xDA, 0, 2, 0, 0xC2},
      {"ending on a vertical line", 0xB3, 0, 2, 0, 0xB4},
      {"starting on a vertical line", 0xB3, 2, 2, 0, 0xC3},
      {"over a horizontal line", 0xC4, 1, 2, kLineDouble, 0xCD},
      {"over a letter", 'A', 1, 2, 0, 0xC4},
      {"vertical across a horizontal", 0xC4, 2, 1, kLineVertical, 0xC5},
      {"double vertical from a tee", 0xC2, 2, 2, kLineVertical | kLineDouble, 0xD2},
      {"middle ignoring what is under", 0xBA, 1, 2, kLineMiddleIgnoresUnder, 0xC4},
      {"end ignoring what is under", 0xBA, 2, 2, kLineEndsIgnoreUnder, 0xC4},
  };
  for (const auto& c : cases) {
    ClrScr();
    GotoXY(2, 2);
    WriteChar(static_cast<char>(c.under));
    DrawLine(c.x, c.y, 3, c.flags);
    EXPECT_EQ(static_cast<std::uint8_t>(CharAt(2, 2)), c.expected) << c.name;
  }
}

TEST_F(DrawLineTest, DrawsAcrossABoxAndKeepsTheCursor) {
  DrawBox(3, 1, 7, 5, 0);
  TextAttr = 0x1F;
  GotoXY(20, 20);
  DrawLine(1, 3, 10, 0);
  EXPECT_EQ(ScreenRow(3), "\xC4\xC4\xC5\xC4\xC4\xC4\xC5\xC4\xC4\xC4");
  EXPECT_EQ(AttrAt(5, 3), 0x1F);
  EXPECT_EQ(WhereX(), 20);
  EXPECT_EQ(WhereY(), 20);
  DrawLine(5, 1, 5, kLineVertical);  // from the top side down to the bottom side
  EXPECT_EQ(static_cast<std::uint8_t>(CharAt(5, 1)), 0xC2);
  EXPECT_EQ(static_cast<std::uint8_t>(CharAt(5, 3)), 0xC5);
  EXPECT_EQ(static_cast<std::uint8_t>(CharAt(5, 5)), 0xC1);
}

TEST_F(DrawLineTest, StopsAtTheWindowEdgeWithoutScrolling) {
  Window(1, 1, 5, 3);
  DrawLine(3, 3, 10, 0);  // would reach column 12; the window's last cell must not scroll
  EXPECT_EQ(ScreenRow(3), "  \xC4\xC4\xC4");
  EXPECT_EQ(ScreenRow(1), "");
  DrawLine(1, 1, 1, kLineDouble);  // one cell: the end drawn over the start
  EXPECT_EQ(static_cast<std::uint8_t>(CharAt(1, 1)), 0xCD);
  DrawLine(1, 7, 5, 0);  // a row below the window: nothing is drawn, nothing wraps
  EXPECT_EQ(ScreenRow(1), "\xCD");
  EXPECT_EQ(ScreenRow(2), "");
  EXPECT_EQ(ScreenRow(7), "");
}

}  // namespace
}  // namespace suite_test
