// A picture scaled into a window's pixels, and only where it changed: the window
// front-end keeps the picture it shows and, for the next one, finds the rectangles that
// differ and scales just those into the window's memory, so a blink turn costs the
// cursor's cell rather than the whole screen.
#pragma once

#include <cstdint>
#include <vector>

#include "screen_snapshot.h"

namespace velkore::machine {

struct PixelRect {
  int x = 0, y = 0, width = 0, height = 0;
  friend bool operator==(const PixelRect&, const PixelRect&) = default;
};

// Where a picture of the native size goes in a window: the largest whole factor that
// fits, centred; in a window smaller than the picture, shrunk to fit, its shape kept.
PixelRect CentredArea(int window_width, int window_height, int native_width, int native_height);

// The parts of `after` that differ from `before` (both the same size), in picture
// pixels: one rectangle for each band of consecutive changed rows, from the leftmost to
// the rightmost changed pixel of the band, top to bottom.
std::vector<PixelRect> ChangedAreas(const Picture& before, const Picture& after);

// A window's memory: 32-bit pixels, each 8-bit component at its shift, and the bits
// every pixel carries besides (an alpha channel's, all set).
struct PixelTarget {
  std::uint8_t* pixels = nullptr;
  int pitch = 0;  // bytes from one row to the next
  int width = 0, height = 0;
  int red_shift = 16, green_shift = 8, blue_shift = 0;
  std::uint32_t opaque = 0;
};

// Fills the whole target with black.
void ClearTarget(const PixelTarget& target);

// Draws the part of the picture scaled into `area` (the whole picture's place in the
// target) and returns the target rectangle it covered. Along an axis the area enlarges
// or keeps, each target pixel shows the picture pixel under its centre: whole repeats
// where the area is a whole multiple of the picture (the window), else stretched to the
// nearest pixel (rows for a 4:3 shape, a terminal's larger cells). Along an axis it
// shrinks (a terminal's smaller cells, a window smaller than the picture), each target
// pixel is the average of the picture pixels it covers, weighed by how much of each:
// dropping pixels would break a letter's thin strokes and lose whole rows and columns,
// where averaging keeps every line as a lighter one.
PixelRect DrawScaled(const Picture& picture, PixelRect part, PixelRect area,
                     const PixelTarget& target);

}  // namespace velkore::machine
