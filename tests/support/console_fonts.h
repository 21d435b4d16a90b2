// Raw 256-glyph fonts taken from the machine's console fonts (/usr/share/consolefonts),
// for tests that want real glyphs rather than made-up bytes.
#pragma once

#include <cstddef>
#include <string>

namespace suite_test {

// A PSF console font's glyphs as its header describes them, read without the code under
// test; empty glyphs when the font is not installed or not PSF.
struct ConsoleFont {
  int width = 0, height = 0;
  std::size_t glyph_bytes = 0;  // per glyph: height rows of whole bytes
  std::string glyphs;           // every glyph of the font, in its own order
};
ConsoleFont ReadConsoleFont(const std::string& path);

// The bare bitmap (256 x height bytes) of a PSF console font such as "Lat15-VGA16.psf.gz",
// without its header and Unicode table; empty when the font is not installed.
std::string RawConsoleFont(const std::string& file_name);

}  // namespace suite_test
