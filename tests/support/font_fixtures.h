// Font files and raw fonts built byte by byte for the font tool tests.
#pragma once

#include <string>
#include <vector>

namespace suite_test {

// A raw bitmap of 256 glyphs of the given height whose bytes are not all alike.
std::string RawFont(int height);

// A font file: magic, the lines, the end byte, width, height and the bitmap bytes.
std::string FontFile(const std::vector<std::string>& lines, int width, int height,
                     const std::string& bitmap);

// The metadata lines every converted raw font carries, in file order.
const std::vector<std::string>& ConvertedFontLines();

// What BIN2FNT prints after "Reading raw font file" when the conversion succeeds.
std::string ConversionReport(const std::string& input, const std::string& output, int height);

}  // namespace suite_test
