/*
 * Decodes sixel images out of a terminal byte stream onto a canvas: DrawSixels finds each DCS ...
 * ST span and hands the part after 'q' to DrawImage, which walks it with a column and six-row band
 * cursor, a 256-entry palette and a current colour, flagging the canvas malformed on input it
 * cannot place.
 */
#include "sixel_decoder.h"

#include <array>
#include <string>

namespace suite_test {
namespace {

// Returns 0 and leaves `at` unmoved when no digit is there.
int Number(std::string_view bytes, std::size_t& at) {
  int value = 0;
  while (at < bytes.size() && bytes[at] >= '0' && bytes[at] <= '9') {
    value = value * 10 + (bytes[at++] - '0');
  }
  return value;
}

std::uint32_t FromPercent(int r, int g, int b) {
  // Rounds to nearest: 50 percent gives (12750 + 50) / 100 = 128, and 100 gives 255.
  const auto widen = [](int p) { return static_cast<std::uint32_t>((p * 255 + 50) / 100); };
  return widen(r) << 16 | widen(g) << 8 | widen(b);
}

// One image's body, from after the 'q' to the ST.
void DrawImage(std::string_view body, SixelCanvas& canvas) {
  // Registers never defined stay 0, so they draw black.
  std::array<std::uint32_t, 256> palette{};
  int color = 0, x = 0, band = 0;
  std::size_t at = 0;
  while (at < body.size()) {
    const char c = body[at++];
    int repeat = 1;
    char sixel = c;
    // Raster attributes: four numbers and three semicolons; the values are read past and do not
    // size the canvas.
    if (c == '"') {
      for (int i = 0; i < 4; ++i) {
        Number(body, at);
        if (i < 3 && (at >= body.size() || body[at++] != ';')) canvas.malformed = true;
      }
      continue;
    }
    if (c == '#') {
      const int n = Number(body, at);
      if (n < 0 || n > 255) {
        canvas.malformed = true;
        return;
      }
      color = n;
      if (at < body.size() && body[at] == ';') {
        int values[4] = {};
        for (int& v : values) {
          if (body[at++] != ';') canvas.malformed = true;
          v = Number(body, at);
        }
        if (values[0] != 2) canvas.malformed = true;
        palette[static_cast<std::size_t>(n)] = FromPercent(values[1], values[2], values[3]);
      }
      continue;
    }
    if (c == '$') {
      x = 0;
      continue;
    }
    if (c == '-') {
      x = 0;
      ++band;
      continue;
    }
    if (c == '!') {
      repeat = Number(body, at);
      sixel = at < body.size() ? body[at++] : '\0';
    }
    // A '!' at the very end of the body leaves a NUL, which fails this range check.
    if (sixel < '?' || sixel > '~') {
      canvas.malformed = true;
      return;
    }
    // Bit 0 is the band's top row: '@' sets only that pixel, '~' (63) sets all six.
    const int bits = sixel - '?';
    for (int i = 0; i < repeat; ++i, ++x) {
      for (int row = 0; row < 6; ++row) {
        const int y = band * 6 + row;
        if (!(bits >> row & 1)) continue;
        // Pixels past the canvas flag it, but the rest of the image is still drawn.
        if (x >= canvas.width || y >= canvas.height) {
          canvas.malformed = true;
          continue;
        }
        canvas.pixels[static_cast<std::size_t>(y) * canvas.width + x] =
            palette[static_cast<std::size_t>(color)];
      }
    }
  }
}

}  // namespace

void DrawSixels(std::string_view bytes, SixelCanvas& canvas) {
  for (std::size_t start = bytes.find("\x1bP"); start != std::string_view::npos;
       start = bytes.find("\x1bP", start + 2)) {
    const std::size_t q = bytes.find('q', start);
    const std::size_t end = bytes.find("\x1b\\", start);
    if (q == std::string_view::npos || end == std::string_view::npos || q > end) {
      canvas.malformed = true;
      return;
    }
    DrawImage(bytes.substr(q + 1, end - q - 1), canvas);
    ++canvas.images;
  }
}

}  // namespace suite_test
