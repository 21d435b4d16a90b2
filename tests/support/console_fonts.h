// Raw 256-glyph fonts taken from the machine's console fonts (/usr/share/consolefonts),
// for tests that want real glyphs rather than made-up bytes.
#pragma once

#include <string>

namespace suite_test {

// The bare bitmap (256 x height bytes) of a PSF console font such as "Lat15-VGA16.psf.gz",
// without its header and Unicode table; empty when the font is not installed.
std::string RawConsoleFont(const std::string& file_name);

}  // namespace suite_test
