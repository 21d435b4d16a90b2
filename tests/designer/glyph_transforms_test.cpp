// The glyph tools' transforms and the line a drag paints, on rows drawn as pictures.
#include "glyph_transforms.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using velkore::GlyphPixel;
using velkore::GlyphTransform;

using Rows = std::vector<std::uint8_t>;

// "#" a set pixel, "." a clear one, one string a row of up to 8 columns.
Rows Picture(const std::vector<std::string>& lines) {
  Rows rows;
  for (const std::string& line : lines) {
    std::uint8_t row = 0;
    for (std::size_t c = 0; c < line.size(); ++c) {
      if (line[c] == '#') row |= static_cast<std::uint8_t>(0x80 >> c);
    }
    rows.push_back(row);
  }
  return rows;
}

// A glyph no flip or turn maps onto itself: a P with a foot and a pixel at the far right.
const std::vector<std::string> kGlyph = {
    "####....",  //
    "#...#...",  //
    "#...#...",  //
    "####....",  //
    "#.......",  //
    "#.......",  //
    "#......#",  //
    "..####..",
};

TEST(GlyphTransforms, EachTurnsTheGlyphAsItsPictureShows) {
  struct Case {
    const char* name;
    GlyphTransform transform;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {"FlipLeftRight",
       GlyphTransform::kFlipLeftRight,
       {"....####", "...#...#", "...#...#", "....####", ".......#", ".......#", "#......#",
        "..####.."}},
      {"FlipTopBottom",
       GlyphTransform::kFlipTopBottom,
       {"..####..", "#......#", "#.......", "#.......", "####....", "#...#...", "#...#...",
        "####...."}},
      {"RotateClockwise",
       GlyphTransform::kRotateClockwise,
       {".#######", "....#..#", "#...#..#", "#...#..#", "#....##.", "#.......", "........",
        ".#......"}},
      {"RotateCounterClockwise",
       GlyphTransform::kRotateCounterClockwise,
       {"......#.", "........", ".......#", ".##....#", "#..#...#", "#..#...#", "#..#....",
        "#######."}},
      {"Invert",
       GlyphTransform::kInvert,
       {"....####", ".###.###", ".###.###", "....####", ".#######", ".#######", ".######.",
        "##....##"}},
      {"BoldAddsThePixelToTheRightOfEach",
       GlyphTransform::kBold,
       {"#####...", "##..##..", "##..##..", "#####...", "##......", "##......", "##.....#",
        "..#####."}},
      {"ShiftUpDropsTheTopRow",
       GlyphTransform::kShiftUp,
       {"#...#...", "#...#...", "####....", "#.......", "#.......", "#......#", "..####..",
        "........"}},
      {"ShiftDownDropsTheBottomRow",
       GlyphTransform::kShiftDown,
       {"........", "####....", "#...#...", "#...#...", "####....", "#.......", "#.......",
        "#......#"}},
      {"ShiftLeftDropsTheLeftColumn",
       GlyphTransform::kShiftLeft,
       {"###.....", "...#....", "...#....", "###.....", "........", "........", "......#.",
        ".####..."}},
      {"ShiftRightDropsTheRightColumn",
       GlyphTransform::kShiftRight,
       {".####...", ".#...#..", ".#...#..", ".####...", ".#......", ".#......", ".#......",
        "...####."}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Rows rows = Picture(kGlyph);
    velkore::TransformGlyph(c.transform, rows);
    EXPECT_EQ(rows, Picture(c.expected));
  }
}

// Only the largest square at the top left turns: the rows below it in a tall cell, the
// columns beside it in a short one, stay as they were.
TEST(GlyphTransforms, ATurnLeavesTheCellOutsideTheSquareAsItWas) {
  Rows tall = Picture({"#.......", "........", "........", "........", "........", "........",
                       "........", "........", "#.#.#.#.", "########"});
  velkore::TransformGlyph(GlyphTransform::kRotateClockwise, tall);
  EXPECT_EQ(tall, Picture({".......#", "........", "........", "........", "........", "........",
                           "........", "........", "#.#.#.#.", "########"}));

  Rows short_cell = Picture({"#.....##", "......#.", "........"});
  velkore::TransformGlyph(GlyphTransform::kRotateCounterClockwise, short_cell);
  EXPECT_EQ(short_cell, Picture({"......##", "......#.", "#......."}));
}

// A glyph 10 pixels wide, its rows two bytes each, with the bits right of the width set
// (a file may have them so): "#" a set pixel, "." a clear one.
Rows WidePicture(const std::vector<std::string>& lines) {
  Rows rows;
  for (const std::string& line : lines) {
    std::uint16_t row = 0x003F;
    for (std::size_t c = 0; c < line.size(); ++c) {
      if (line[c] == '#') row |= static_cast<std::uint16_t>(0x8000 >> c);
    }
    rows.push_back(static_cast<std::uint8_t>(row >> 8));
    rows.push_back(static_cast<std::uint8_t>(row));
  }
  return rows;
}

// Wider than a byte, the pixels move across the byte boundary and stop at the width; the
// bits beyond it stay as the file had them, and a turn takes the square the height allows.
TEST(GlyphTransforms, AWideGlyphTurnsWithinItsWidth) {
  const std::vector<std::string> glyph = {"##.......#", ".#......#.", "#......###"};
  struct Case {
    GlyphTransform transform;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {GlyphTransform::kFlipLeftRight, {"#.......##", ".#......#.", "###......#"}},
      {GlyphTransform::kWrapRight, {"###.......", "..#......#", "##......##"}},
      {GlyphTransform::kWrapLeft, {"#.......##", "#......#..", "......####"}},
      {GlyphTransform::kShiftRight, {".##.......", "..#......#", ".#......##"}},
      {GlyphTransform::kBold, {"###......#", ".##.....##", "##.....###"}},
      {GlyphTransform::kInvert, {"..#######.", "#.######.#", ".######..."}},
      {GlyphTransform::kRotateClockwise, {"#.#......#", ".##.....#.", ".......###"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.transform));
    Rows rows = WidePicture(glyph);
    velkore::TransformGlyph(c.transform, rows, 10);
    EXPECT_EQ(rows, WidePicture(c.expected));
  }
}

TEST(GlyphTransforms, TheLineBetweenTwoSamplesHasNoGap) {
  struct Case {
    GlyphPixel from, to;
    std::vector<GlyphPixel> expected;
  };
  const Case cases[] = {
      {{2, 3}, {2, 3}, {{2, 3}}},
      {{0, 0}, {0, 3}, {{0, 0}, {0, 1}, {0, 2}, {0, 3}}},
      {{3, 1}, {0, 1}, {{3, 1}, {2, 1}, {1, 1}, {0, 1}}},
      {{0, 0}, {3, 3}, {{0, 0}, {1, 1}, {2, 2}, {3, 3}}},
      // Shallow, steep and backwards: one step along the longer axis each time.
      {{0, 0}, {1, 4}, {{0, 0}, {0, 1}, {0, 2}, {1, 3}, {1, 4}}},
      {{4, 2}, {0, 0}, {{4, 2}, {3, 2}, {2, 1}, {1, 1}, {0, 0}}},
      // Points off the glyph are on the line too; the painter keeps those inside.
      {{-1, 7}, {1, 9}, {{-1, 7}, {0, 8}, {1, 9}}},
  };
  for (const Case& c : cases) {
    const std::vector<GlyphPixel> line = velkore::LinePixels(c.from, c.to);
    EXPECT_EQ(line, c.expected) << c.from.row << "," << c.from.col << " to " << c.to.row << ","
                                << c.to.col;
  }
}

}  // namespace
