// Made-up PSF2 fonts of any size for the designer's tests.
#pragma once

#include <string>

#include "foreign_bytes.h"

namespace suite_test {

// A PSF2 font of `count` glyphs `width` x `height`, without a Unicode table; glyph g's
// first byte is g's low byte, so each glyph differs from the next.
inline std::string Psf2(int width, int height, int count) {
  const int glyph_bytes = (width + 7) / 8 * height;
  std::string file = "\x72\xb5\x4a\x86" + Le32(0) + Le32(32) + Le32(0) + Le32(count) +
                     Le32(glyph_bytes) + Le32(height) + Le32(width);
  for (int glyph = 0; glyph < count; ++glyph) {
    std::string rows(glyph_bytes, '\0');
    rows[0] = static_cast<char>(glyph);
    file += rows;
  }
  return file;
}

}  // namespace suite_test
