// A small sixel reader for tests: it draws the sixel images in a stream of terminal
// bytes onto a canvas the way a terminal in sixel display mode does (each image from
// the screen's top-left corner, pixels it leaves unset kept), so that what an encoder
// sent can be compared with what it was meant to show.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace suite_test {

struct SixelCanvas {
  int width = 0, height = 0;
  std::vector<std::uint32_t> pixels;  // 0xRRGGBB, row by row
  int images = 0;                     // images drawn
  bool malformed = false;             // something no sixel image holds
  SixelCanvas(int w, int h, std::uint32_t fill = 0)
      : width(w), height(h), pixels(static_cast<std::size_t>(w) * h, fill) {}
  std::uint32_t At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

// Draws every sixel image (DCS ... q ... ST) of `bytes` onto the canvas; other bytes are
// passed over. Colours are the sixel percentages taken back to 0-255.
void DrawSixels(std::string_view bytes, SixelCanvas& canvas);

}  // namespace suite_test
