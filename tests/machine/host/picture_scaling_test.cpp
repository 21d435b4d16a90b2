// The window's picture scaled into its pixels, whole and where it changed: drawing only
// the changed areas of a new picture over the old one leaves exactly the new picture
// drawn whole, every touched pixel lies in a rectangle reported for sending, and each
// pixel shows the picture pixel nearest its centre, clipped to the window.
#include "picture_scaling.h"

#include <gtest/gtest.h>

#include <cstdint>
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

std::uint32_t Expected(const Picture& p, int x, int y) {
  const std::uint8_t* rgb = &p.rgb[static_cast<std::size_t>((y * p.width + x) * 3)];
  return 0xFF000000u | rgb[2] << 16 | rgb[1] << 8 | rgb[0];
}

bool Inside(const PixelRect& r, int x, int y) {
  return x >= r.x && x < r.x + r.width && y >= r.y && y < r.y + r.height;
}

TEST(PictureScalingTest, AreaIsTheLargestWholeFactorCentred) {
  struct Case {
    int window_width, window_height, native_width, native_height;
    PixelRect expected;
  };
  const Case cases[] = {
      {720, 400, 720, 400, {0, 0, 720, 400}},
      {1500, 900, 720, 400, {30, 50, 1440, 800}},
      {2000, 2000, 640, 480, {40, 280, 1920, 1440}},
      // Smaller than the picture: at its own size, cut on every side.
      {700, 300, 720, 400, {-10, -50, 720, 400}},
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
      {6, 4, {0, 0, 6, 4}},      // and shrunk, some picture pixels shown nowhere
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
        const int column = ((x - c.area.x) * 2 + 1) * after.width / (2 * c.area.width);
        const int row = ((y - c.area.y) * 2 + 1) * after.height / (2 * c.area.height);
        const bool in_picture = Inside(c.area, x, y);
        const std::uint32_t expected = in_picture ? Expected(after, column, row) : 0xFF000000;
        wrong += whole.At(x, y) != expected;
        wrong += updated.At(x, y) != expected;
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

}  // namespace
}  // namespace suite_test
