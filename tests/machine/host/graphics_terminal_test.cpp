// The 320 x 200 graphics picture on a terminal: half blocks fitted to its cells.
#include <gtest/gtest.h>

#include <string>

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

}  // namespace
