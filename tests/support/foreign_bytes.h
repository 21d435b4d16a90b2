// Bytes of other font formats built by hand for the tests of their readers and writers.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <span>
#include <string>

#include "cp437.h"

namespace suite_test {

inline std::span<const std::uint8_t> AsBytes(const std::string& bytes) {
  return {reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()};
}

// A 32-bit field in the little-endian order of PSF headers.
inline std::string Le32(std::uint32_t value) {
  std::string bytes;
  for (int i = 0; i < 4; ++i) bytes += static_cast<char>(value >> 8 * i & 0xFF);
  return bytes;
}

// A file a reader must refuse, and the reason it must give.
struct HostileFile {
  std::string name;
  std::string bytes;
  std::string error;
};

inline std::string HostileFileName(const testing::TestParamInfo<HostileFile>& info) {
  return info.param.name;
}

// A console font made as the installed ones are: 512 glyphs of 8 x `height`, glyph g's row
// r the byte (g x 29 + r x 7 + 3) & FFh, and a Unicode table that lists code page 437's
// characters in another order than their codes. Code c's character is on glyph
// 511 - 2c ("A" also as a sequence, A and a combining ring, which no code takes), every
// other glyph is a Cyrillic letter code page 437 lacks, and two codes are exceptions:
// the light shade (B0h) has no glyph, and sharp s (E1h) shares the glyph of "B".
inline constexpr int kConsoleGlyphs = 512;
inline int ConsoleGlyphOf(int code) {
  if (code == 0xB0) return -1;
  return kConsoleGlyphs - 1 - 2 * (code == 0xE1 ? 'B' : code);
}

inline std::string ConsoleGlyphRows(int glyph, int height) {
  std::string rows;
  for (int r = 0; r < height; ++r) rows += static_cast<char>((glyph * 29 + r * 7 + 3) & 0xFF);
  return rows;
}

// PSF2 (UTF-8 table) or PSF1 (mode 03h: 512 glyphs and a UCS-2 table).
inline std::string ConsolePsf(bool psf2, int height) {
  std::string file = psf2 ? "\x72\xb5\x4a\x86" + Le32(0) + Le32(32) + Le32(1) +
                                Le32(kConsoleGlyphs) + Le32(height) + Le32(height) + Le32(8)
                          : std::string("\x36\x04\x03", 3) + static_cast<char>(height);
  for (int glyph = 0; glyph < kConsoleGlyphs; ++glyph) file += ConsoleGlyphRows(glyph, height);
  const auto character = [psf2](char32_t c) {
    std::string bytes;
    if (psf2) {
      velkore::machine::AppendUtf8(bytes, c);
    } else {
      bytes = {static_cast<char>(c & 0xFF), static_cast<char>(c >> 8)};
    }
    return bytes;
  };
  const std::string sequence_start = psf2 ? "\xFE" : "\xFE\xFF";
  const std::string entry_end = psf2 ? "\xFF" : "\xFF\xFF";
  for (int glyph = 0; glyph < kConsoleGlyphs; ++glyph) {
    const int code = (kConsoleGlyphs - 1 - glyph) / 2;
    const bool own = glyph % 2 == 1 && ConsoleGlyphOf(code) == glyph;
    if (!own) {
      file += character(0x0410 + glyph % 64);
    } else {
      file += character(velkore::machine::kCp437ToUnicode[code]);
      if (code == 'B') file += character(velkore::machine::kCp437ToUnicode[0xE1]);
      if (code == 'A') file += sequence_start + character(U'A') + character(0x030A);
    }
    file += entry_end;
  }
  return file;
}

// The 256 glyphs a reader of ConsolePsf gives in code page 437 order: the light shade
// blank.
inline std::string ConsoleCp437Bitmap(int height) {
  std::string bitmap;
  for (int code = 0; code < 256; ++code) {
    const int glyph = ConsoleGlyphOf(code);
    bitmap += glyph < 0 ? std::string(height, '\0') : ConsoleGlyphRows(glyph, height);
  }
  return bitmap;
}

}  // namespace suite_test
