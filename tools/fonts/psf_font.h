// The Linux console's PSF fonts, versions 1 and 2. A font with a Unicode table is read
// into code page 437 order through the table; one without is taken in its own order,
// which is then assumed to be code page 437's; the table's single characters count
// (sequences do not) and the first glyph given for a code wins. Every header field is
// checked against the bytes there are, in 64-bit arithmetic, before a glyph is read.
// Written fonts always carry the table, one character a glyph (U+0000 for 00h, so a
// drawn 00h comes back).
#pragma once

#include <string>

#include "foreign_font.h"

namespace velkore::fonts {

enum class PsfVersion { kPsf1, kPsf2 };

// True when the bytes start with either version's magic.
bool IsPsf(Bytes bytes);

// Every count, size and offset of the header is checked against the bytes there are.
ForeignRead ReadPsf(Bytes bytes);

// The font's 256 glyphs and a Unicode table giving each its code page 437 character.
std::string WritePsf(const ToolFont& font, PsfVersion version);

}  // namespace velkore::fonts
