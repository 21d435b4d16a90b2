// The 320 x 200 graphics picture on a terminal: half blocks fitted to its cells.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "ansi_screen_writer.h"

namespace {

using namespace velkore;

constexpr const char* kHalfBlock = "\xE2\x96\x80";

machine::ScreenSnapshot BlackPicture() {
  machine::ScreenSnapshot s;
  s.text = false;
  s.columns = 40;
  s.rows = 25;
  s.pixels.assign(320 * 200, 0);
  s.dac[15] = {255, 255, 255};
  return s;
}

int Count(const std::string& text, const std::string& what) {
  int n = 0;
  for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

TEST(GraphicsOnTerminal, EveryCellIsAHalfBlockThenOnlyChangedCellsAreSent) {
  machine::AnsiScreenWriter writer(machine::ColorDepth::kTrueColor);
  writer.SetTerminalSize(80, 25);
  machine::ScreenSnapshot s = BlackPicture();
  EXPECT_EQ(Count(writer.Update(s), kHalfBlock), 80 * 25);
  EXPECT_EQ(Count(writer.Update(s), kHalfBlock), 0);
  s.pixels[5 * 320 + 7] = 15;  // one pixel: the cell over columns 4-7, rows 0-7
  const std::string out = writer.Update(s);
  EXPECT_EQ(Count(out, kHalfBlock), 1);
  EXPECT_NE(out.find("\x1b[1;2H"), std::string::npos) << out;
  // The cell's lower half covers pixel rows 4-7 x columns 4-7: one white pixel in
  // sixteen shows as a tint (255 / 16), not as nothing.
  EXPECT_NE(out.find("48;2;15;15;15"), std::string::npos) << out;
}

TEST(GraphicsOnTerminal, PictureIsFittedToTheTerminal) {
  machine::ScreenSnapshot s = BlackPicture();
  for (int x = 0; x < 320; ++x) s.pixels[199 * 320 + x] = 15;  // the last pixel row
  struct Case {
    int columns, rows;
  };
  for (const Case c : {Case{80, 25}, Case{132, 50}, Case{400, 120}}) {
    machine::AnsiScreenWriter writer(machine::ColorDepth::kTrueColor);
    writer.SetTerminalSize(c.columns, c.rows);
    const std::string out = writer.Update(s);
    const int columns = std::min(c.columns, 320), rows = std::min(c.rows, 100);
    EXPECT_EQ(Count(out, kHalfBlock), columns * rows) << c.columns << "x" << c.rows;
    // The bottom row's lower halves hold the white line, however thin they cover it.
    EXPECT_NE(out.find("\x1b[" + std::to_string(rows) + ";1H"), std::string::npos);
    EXPECT_EQ(out.find("\x1b[" + std::to_string(rows + 1) + ";1H"), std::string::npos);
  }
}

TEST(GraphicsOnTerminal, FewerColoursAndNoUtf8GetStandIns) {
  machine::ScreenSnapshot s = BlackPicture();
  for (int i = 0; i < 320 * 100; ++i) s.pixels[static_cast<std::size_t>(i)] = 15;
  struct Case {
    machine::ColorDepth depth;
    bool utf8;
    bool half_blocks;
    const char* expected;  // a piece of the output
  };
  const Case cases[] = {
      {machine::ColorDepth::kSixteen, true, true, "97;107m"},  // bright white on bright white
      {machine::ColorDepth::kEight, true, false, "47m "},      // the mean colour, a space
      {machine::ColorDepth::kTrueColor, false, false, "48;2;255;255;255m "},
      {machine::ColorDepth::kNone, false, false, "#"},  // a shade character
  };
  for (const Case& c : cases) {
    machine::AnsiScreenWriter writer(c.depth, c.utf8);
    writer.SetTerminalSize(80, 25);
    const std::string out = writer.Update(s);
    EXPECT_EQ(Count(out, kHalfBlock) > 0, c.half_blocks) << static_cast<int>(c.depth);
    EXPECT_NE(out.find(c.expected), std::string::npos)
        << static_cast<int>(c.depth) << out.substr(0, 200);
  }
}

// The cells a terminal of few colours shows after the bytes, as far as the writer uses
// them: the character and the palette colours (ANSI numbers, 0 black) of each.
struct ShownCell {
  std::string character = " ";
  int fg = 7, bg = 0;
};

std::vector<ShownCell> Replay(const std::string& bytes, int columns, int rows) {
  std::vector<ShownCell> cells(static_cast<std::size_t>(columns * rows));
  int row = 0, column = 0, fg = 7, bg = 0;
  for (std::size_t i = 0; i < bytes.size();) {
    if (bytes[i] == '\x1b' && i + 1 < bytes.size() && bytes[i + 1] == '[') {
      std::size_t end = i + 2;
      while (end < bytes.size() && !(bytes[end] >= 0x40 && bytes[end] <= 0x7E)) ++end;
      const std::string parameters = bytes.substr(i + 2, end - i - 2);
      std::vector<int> numbers(1, 0);
      for (const char c : parameters) {
        if (c == ';') numbers.push_back(0);
        if (c >= '0' && c <= '9') numbers.back() = numbers.back() * 10 + (c - '0');
      }
      if (bytes[end] == 'H') {
        row = numbers[0] - 1;
        column = numbers.size() > 1 ? numbers[1] - 1 : 0;
      } else if (bytes[end] == 'C') {
        ++column;
      } else if (bytes[end] == 'm') {
        for (const int n : numbers) {
          if (n == 0) fg = 7, bg = 0;
          if (n >= 30 && n <= 37) fg = n - 30;
          if (n >= 90 && n <= 97) fg = n - 90 + 8;
          if (n >= 40 && n <= 47) bg = n - 40;
          if (n >= 100 && n <= 107) bg = n - 100 + 8;
        }
      }
      i = end + 1;
      continue;
    }
    std::size_t length = 1;
    while (i + length < bytes.size() && (bytes[i + length] & 0xC0) == 0x80) ++length;
    if (row < rows && column < columns) {
      cells[static_cast<std::size_t>(row * columns + column)] = {bytes.substr(i, length), fg, bg};
    }
    ++column;
    i += length;
  }
  return cells;
}

// A cellular automaton's screen: about 480 single dots, one colour, on black. In a
// terminal of 16 colours or fewer every area of the fitted picture (a half cell with the
// half block, else a cell) holding a dot shows it, in its hue; a dot too dark to show on
// its own stays dark.
TEST(GraphicsOnTerminal, ScatteredDotsStayVisibleInFewColours) {
  struct Case {
    machine::ColorDepth depth;
    bool utf8;
    machine::Rgb dot;
    bool shown;
    int colour;  // the ANSI colour the dots show in (-1: a shade character)
  };
  const Case cases[] = {
      {machine::ColorDepth::kSixteen, true, {252, 0, 0}, true, 1},       // red
      {machine::ColorDepth::kEight, true, {0, 252, 0}, true, 2},         // green
      {machine::ColorDepth::kSixteen, true, {252, 252, 252}, true, 15},  // white
      {machine::ColorDepth::kNone, true, {0, 252, 0}, true, -1},
      {machine::ColorDepth::kSixteen, true, {20, 20, 20}, false, 0},  // black on its own
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << static_cast<int>(c.depth) << " dot " << int{c.dot.red} << ","
                                    << int{c.dot.green} << "," << int{c.dot.blue});
    machine::ScreenSnapshot s = BlackPicture();
    s.dac[63] = c.dot;
    const bool halves = c.depth == machine::ColorDepth::kSixteen;
    // Each area of an 80 x 25 terminal covers 4 x 4 pixels (halves) or 4 x 8 (cells).
    std::set<std::pair<int, int>> areas;
    for (int i = 0; i < 480; ++i) {
      const int x = i * 37 % 320, y = (i * 53 + i / 7) % 200;
      s.pixels[static_cast<std::size_t>(y * 320 + x)] = 63;
      areas.emplace(x / 4, halves ? y / 4 : y / 8);
    }
    machine::AnsiScreenWriter writer(c.depth, c.utf8);
    writer.SetTerminalSize(80, 25);
    const std::vector<ShownCell> cells = Replay(writer.Update(s), 80, 25);
    int lit = 0, in_hue = 0;
    for (int row = 0; row < 25; ++row) {
      for (int column = 0; column < 80; ++column) {
        const ShownCell& cell = cells[static_cast<std::size_t>(row * 80 + column)];
        // The upper and lower halves' colours; one for a cell of a space or a shade.
        std::vector<std::pair<int, int>> shown;  // area row, colour
        if (halves) {
          shown = {{2 * row, cell.fg}, {2 * row + 1, cell.bg}};
        } else {
          shown = {{row, c.colour < 0 ? (cell.character == " " ? 0 : -1) : cell.bg}};
        }
        for (const auto& [area_row, colour] : shown) {
          const bool dotted = areas.count({column, area_row}) > 0;
          if (colour != 0) {
            ++lit;
            in_hue += colour == c.colour;
          }
          EXPECT_TRUE(colour == 0 || dotted) << "at " << column << "," << area_row;
        }
      }
    }
    EXPECT_EQ(lit, c.shown ? static_cast<int>(areas.size()) : 0);
    EXPECT_EQ(in_hue, lit);
  }
}

}  // namespace
