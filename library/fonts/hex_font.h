// GNU Unifont's .hex format: a line a glyph, "XXXX:ROWS", the code point in 4 to 6 hex
// digits and the glyph's 16 rows in hex, 2 digits a row for a glyph 8 pixels wide or 4
// for one 16 wide. A file may mix the two widths; its font is then 16 wide, the narrow
// glyphs in the left half. A glyph shown for several code points is a line for each;
// reading makes lines of the same drawing one glyph again, in the order of their first
// lines. Written lines go in code point order, as the format's tools expect.
#pragma once

#include <string>

#include "foreign_font.h"
#include "glyph_font.h"

namespace velkore::fonts {

inline constexpr int kHexHeight = 16;

// Every line is checked: its code point (up to U+10FFFF), its digits and their count.
// A file of more distinct glyphs than a font holds (512) is refused, naming the count.
GlyphFontRead ReadHexFont(Bytes bytes);

// Why the font has no .hex form (8 or 16 pixels wide and 16 rows are all it holds);
// empty when it has.
std::string HexRefusal(const GlyphFont& font);

// The notice for what .hex leaves out (glyphs without a code point, sequences); empty
// when nothing is left out. A glyph of several code points is written once for each.
std::string HexLeftOutCodes(const GlyphFont& font);

// The font's glyphs by code point, uppercase digits, a line for each code point (the
// first glyph that shows it).
std::string WriteHexFont(const GlyphFont& font);

}  // namespace velkore::fonts
