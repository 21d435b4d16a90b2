// OpenType bitmap fonts (.otb): an sfnt of bitmaps only (EBDT and EBLC, one strike the
// size of the cell) with the tables font systems ask of every font (cmap, head, hhea,
// hmtx, maxp, name, OS/2, post), which current desktops load where they no longer load
// PCF or BDF. Glyph 0 is the blank .notdef; the font's glyphs follow in their order,
// each the whole cell on a baseline a quarter of the cell above its bottom, as written
// BDF and PCF fonts are.
#pragma once

#include <string>
#include <string_view>

#include "glyph_font.h"

namespace velkore::fonts {

// The notice for what OTB cannot keep (a glyph's code points that an earlier glyph
// shows, sequences); empty when nothing is left out.
std::string OtbLeftOutCodes(const GlyphFont& font);

// The font with its family (FamilyName of its lines and `untitled`), each code point
// mapped to the first glyph that shows it.
std::string WriteOtbFont(const GlyphFont& font, std::string_view untitled);

}  // namespace velkore::fonts
