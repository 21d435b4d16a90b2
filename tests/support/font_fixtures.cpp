/*
 * Builds font test data byte by byte: a varied raw bitmap, a font file made of magic,
 * length-prefixed lines and a size, the shared metadata lines and the text the converter prints.
 */
#include "font_fixtures.h"

namespace suite_test {

std::string RawFont(int height) {
  std::string bitmap(256 * height, '\0');
  // Adding i / 256 changes each run of 256 bytes, so the pattern does not repeat across the
  // bitmap; for example, byte 300 is (2100 + 1) & FFh = 53.
  for (std::size_t i = 0; i < bitmap.size(); ++i) bitmap[i] = static_cast<char>(i * 7 + i / 256);
  return bitmap;
}

std::string FontFile(const std::vector<std::string>& lines, int width, int height,
                     const std::string& bitmap) {
  std::string file("VELK-FONT", 9);
  file += '\0';
  // Each line is preceded by its length as a single byte, so a line must be shorter than 256
  // characters.
  for (const auto& line : lines) file += static_cast<char>(line.size()) + line;
  file += '\0';
  file += static_cast<char>(width);
  file += static_cast<char>(height);
  return file + bitmap;
}

const std::vector<std::string>& ConvertedFontLines() {
  // Built on the first call and returned by reference, so every caller shares one vector.
  static const std::vector<std::string> lines = {
      "TITLE=Converted Binary Font",
      "LANGUAGE=EN_US",
      "VERSION=1.00",
      "COPYRIGHT=Copyright (C) 2026 The Glyforge Suite Developers",
      "AUTHOR=The Glyforge Suite Developers",
      "URL=https://glyforge.example.org/",
      "LICENSE=MIT License",
      "LURL=https://opensource.org/licenses/MIT",
  };
  return lines;
}

std::string ConversionReport(const std::string& input, const std::string& output, int height) {
  // For height 16 this reads "Font dimensions: 8x16" and "Font size: 4096".
  return "Reading raw font file \"" + input + "\".\n\nCreating Velkore font file \"" + output +
         "\".\nFont dimensions: 8x" + std::to_string(height) +
         "\nFont size: " + std::to_string(256 * height) + "\n";
}

}  // namespace suite_test
