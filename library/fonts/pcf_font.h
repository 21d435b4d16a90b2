// PCF, the compiled bitmap font of the X server, which FreeType also reads. Written fonts
// are encoded by Unicode (ISO10646-1), a glyph a character cell wide and high on a
// baseline a quarter of the cell above its bottom, as written BDF fonts are; rows padded
// to 4 bytes, most significant byte and bit first, as X's own compiler writes them.
// Read fonts may be of either byte and bit order and any padding; each glyph is placed
// in the font's cell by its metrics, and cut at the cell.
#pragma once

#include <string>
#include <string_view>

#include "foreign_font.h"
#include "glyph_font.h"

namespace velkore::fonts {

// Every table's place and size, every count and glyph box is checked against the bytes
// there are, in 64-bit arithmetic. A font of more glyphs than a font holds (512), or of
// a cell beyond 32 x 32, is refused, naming the size.
GlyphFontRead ReadPcfFont(Bytes bytes);

// The notice for what PCF cannot keep (code points beyond U+FFFF, a glyph's further code
// points when another glyph shows them first, sequences); empty when nothing is left out.
std::string PcfLeftOutCodes(const GlyphFont& font);

// The font with its family (FamilyName of its lines and `untitled`), each glyph under
// each of its code points up to U+FFFF that no earlier glyph has.
std::string WritePcfFont(const GlyphFont& font, std::string_view untitled);

}  // namespace velkore::fonts
