// The window's picture scaled into its pixels, whole and where it changed: drawing only
// the changed areas of a new picture over the old one leaves exactly the new picture
// drawn whole, every touched pixel lies in a rectangle reported for sending, and each
// pixel shows the picture pixel nearest its centre where the picture is enlarged, the
// average of those it covers where it shrinks, clipped to the window.
#include "picture_scaling.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

namespace suite_test {
namespace {

using velkore::machine::CentredArea;
using velkore::machine::ChangedAreas;
using velkore::machine::ClearTarget;
using velkore::machine::DrawScaled;
using velkore::machine::Picture;
using velkore::machine::PixelRect;
using velkore::machine::PixelTarget;

// Every pixel its own colour, so a pixel drawn from the wrong place shows.
Picture Numbered(int width, int height) {
  Picture p{width, height, {}};
  for (int i = 0; i < width * height; ++i) {
    p.rgb.insert(p.rgb.end(), {static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(i >> 8),
                               static_cast<std::uint8_t>(7 * i)});
  }
  return p;
}

void SetPixel(Picture& p, int x, int y, std::uint8_t value) {
  p.rgb[static_cast<std::size_t>((y * p.width + x) * 3 + 1)] = value;
}

// Window memory of 32-bit pixels, blue-green-red with an alpha byte on top, its rows
// padded, as a surface's pitch may be.
struct Window {
  Window(int width, int height)
      : pixels(static_cast<std::size_t>((width + 3) * height), 0x5A5A5A5A),
        target{reinterpret_cast<std::uint8_t*>(pixels.data()),
               (width + 3) * 4,
               width,
               height,
               0,
               8,
               16,
               0xFF000000} {}
  std::uint32_t At(int x, int y) const {
    return pixels[static_cast<std::size_t>(y * (target.width + 3) + x)];
  }
  std::vector<std::uint32_t> pixels;
  PixelTarget target;
};

// The picture lines that area line `t` shows, each with its share: where the area
// enlarges, the one under its centre; where it shrinks, those its span covers, by the
// length covered.
std::vector<std::pair<int, double>> Shares(int t, int source, int target) {
  if (target >= source) return {{(2 * t + 1) * source / (2 * target), 1.0}};
  const double from = static_cast<double>(t) * source / target;
  const double to = static_cast<double>(t + 1) * source / target;
  std::vector<std::pair<int, double>> shares;
  for (int i = static_cast<int>(from); i < to; ++i) {
    shares.emplace_back(i, (std::min(i + 1.0, to) - std::max<double>(i, from)) / (to - from));
  }
  return shares;
}

// Whether the window pixel at (x, y) of the picture's area shows what it should: the
// shares' mix of the picture's pixels, rounded (exact where each share is a whole pixel).
bool ShowsPicture(const Picture& p, PixelRect area, std::uint32_t pixel, int x, int y) {
  if ((pixel >> 24) != 0xFF) return false;
  for (int c = 0; c < 3; ++c) {
    double value = 0;
    for (const auto& [row, row_share] : Shares(y - area.y, p.height, area.height)) {
      for (const auto& [column, column_share] : Shares(x - area.x, p.width, area.width)) {
        value += row_share * column_share *
                 p.rgb[static_cast<std::size_t>((row * p.width + column) * 3 + c)];
      }
    }
    // Blue-green-red in the window: component c of the picture sits at 8 x c.
    if (std::abs((pixel >> (8 * c) & 0xFF) - value) > 0.5 + 1e-6) return false;
  }
  return true;
}

bool Inside(const PixelRect& r, int x, int y) {
  return x >= r.x && x < r.x + r.width && y >= r.y && y < r.y + r.height;
}

TEST(PictureScalingTest, AreaIsTheLargestWholeFactorCentredOrTheWholePictureShrunk) {
  struct Case {
    int window_width, window_height, native_width, native_height;
    PixelRect expected;
  };
  const Case cases[] = {
      {720, 400, 720, 400, {0, 0, 720, 400}},
      {1500, 900, 720, 400, {30, 50, 1440, 800}},
      {2000, 2000, 640, 480, {40, 280, 1920, 1440}},
      // Smaller than the picture: shrunk whole to the side that is short, shape kept.
      {700, 300, 720, 400, {80, 0, 540, 300}},
      {360, 400, 720, 400, {0, 100, 360, 200}},
      {0, 0, 720, 400, {0, 0, 1, 1}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CentredArea(c.window_width, c.window_height, c.native_width, c.native_height),
              c.expected)
        << c.window_width << " x " << c.window_height;
  }
}

TEST(PictureScalingTest, ChangedAreasAreOneRectanglePerBandOfChangedRows) {
  const Picture before = Numbered(8, 6);
  struct Change {
    int x, y;
  };
  struct Case {
    std::vector<Change> changes;
    std::vector<PixelRect> expected;
  };
  const Case cases[] = {
      {{}, {}},
      {{{3, 2}}, {{3, 2, 1, 1}}},
      {{{0, 0}, {7, 5}}, {{0, 0, 1, 1}, {7, 5, 1, 1}}},
      // Rows 1 to 3 touch, their spans join; row 5 is a band of its own.
      {{{2, 1}, {6, 2}, {4, 3}, {1, 5}, {5, 5}}, {{2, 1, 5, 3}, {1, 5, 5, 1}}},
  };
  for (const Case& c : cases) {
    Picture after = before;
    for (const Change& change : c.changes) SetPixel(after, change.x, change.y, 0xEE);
    EXPECT_EQ(ChangedAreas(before, after), c.expected) << "case " << &c - cases;
  }
}

TEST(PictureScalingTest, ChangedAreasDrawnOverTheOldPictureGiveTheNewOneWhole) {
  const Picture before = Numbered(9, 5);
  Picture after = before;
  SetPixel(after, 0, 0, 0xE1);
  SetPixel(after, 8, 0, 0xE2);
  SetPixel(after, 4, 2, 0xE3);
  SetPixel(after, 1, 4, 0xE4);
  struct Case {
    int window_width, window_height;
    PixelRect area;
  };
  const Case cases[] = {
      {9, 5, {0, 0, 9, 5}},     {22, 13, {2, 1, 18, 10}},  // whole factor 2, black around
      {27, 15, {0, 0, 27, 15}},                            // whole factor 3
      {9, 7, {0, 0, 9, 7}},      // rows stretched 5 to 7, as by a 4:3 shape
      {20, 14, {1, 0, 18, 13}},  // twice as wide, rows 5 to 13
      {7, 4, {-1, -1, 9, 5}},    // cut on every side
      {13, 8, {0, 0, 13, 8}},    // a terminal's cells: columns stretched by no whole factor
      {6, 4, {0, 0, 6, 4}},      // and shrunk: averaged
      {8, 5, {0, 0, 8, 5}},      // columns shrunk a little only
      {5, 9, {0, 0, 5, 9}},      // columns shrunk by half, rows stretched
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.window_width << " x " << c.window_height);
    Window whole(c.window_width, c.window_height), updated(c.window_width, c.window_height);
    ClearTarget(whole.target);
    DrawScaled(after, {0, 0, after.width, after.height}, c.area, whole.target);
    ClearTarget(updated.target);
    DrawScaled(before, {0, 0, before.width, before.height}, c.area, updated.target);
    const Window old_pixels = updated;
    std::vector<PixelRect> sent;
    for (const PixelRect& part : ChangedAreas(before, after)) {
      sent.push_back(DrawScaled(after, part, c.area, updated.target));
    }
    int wrong = 0;
    for (int y = 0; y < c.window_height; ++y) {
      for (int x = 0; x < c.window_width; ++x) {
        wrong += Inside(c.area, x, y) ? !ShowsPicture(after, c.area, whole.At(x, y), x, y)
                                      : whole.At(x, y) != 0xFF000000;
        wrong += updated.At(x, y) != whole.At(x, y);
        bool in_sent = false;
        for (const PixelRect& r : sent) in_sent |= Inside(r, x, y);
        wrong += updated.At(x, y) != old_pixels.At(x, y) && !in_sent;
        if (wrong > 0) {
          ADD_FAILURE() << "first fault at " << x << "," << y;
          return;
        }
      }
    }
    // The padding past each row's end stays untouched.
    for (int y = 0; y < c.window_height; ++y) {
      EXPECT_EQ(updated.pixels[static_cast<std::size_t>(y * (c.window_width + 3) + c.window_width)],
                0x5A5A5A5Au);
    }
  }
}

// Shrunk, a line one pixel thin (a letter's stroke, a box's edge, any single row) is kept
// as a lighter line: the best pixel showing it has at least half of what the target
// pixel's span can take of it.
TEST(PictureScalingTest, ShrinkingKeepsEveryRowAndColumnOfThePicture) {
  struct Case {
    int width, height, area_width, area_height;
  };
  const Case cases[] = {
      {90, 50, 81, 45},  // 0.9
      {90, 50, 60, 39},  // the VGA's 9 x 16 cells on 6 x 13 ones
      {72, 40, 72, 39},  // one row less
      {9, 16, 7, 13},    // one letter's cell
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << c.width << "x" << c.height << " into " << c.area_width << "x" << c.area_height);
    const auto brightest = [&](bool rows, int line) {
      Picture p{c.width, c.height, std::vector<std::uint8_t>(c.width * c.height * 3, 0)};
      for (int i = 0; i < (rows ? c.width : c.height); ++i) {
        const int x = rows ? i : line, y = rows ? line : i;
        p.rgb[static_cast<std::size_t>((y * c.width + x) * 3)] = 255;
      }
      Window window(c.area_width, c.area_height);
      DrawScaled(p, {0, 0, c.width, c.height}, {0, 0, c.area_width, c.area_height}, window.target);
      int most = 0;
      for (int y = 0; y < c.area_height; ++y) {
        for (int x = 0; x < c.area_width; ++x) {
          most = std::max(most, static_cast<int>(window.At(x, y) & 0xFF));
        }
      }
      return most;
    };
    const int least_for_row = 255 * c.area_height / (2 * c.height);
    const int least_for_column = 255 * c.area_width / (2 * c.width);
    for (int y = 0; y < c.height; ++y) EXPECT_GE(brightest(true, y), least_for_row) << "row " << y;
    for (int x = 0; x < c.width; ++x) {
      EXPECT_GE(brightest(false, x), least_for_column) << "column " << x;
    }
  }
}

}  // namespace
}  // namespace suite_test
