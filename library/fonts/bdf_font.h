// BDF, the bitmap font format of X11 and the tools around it. Written fonts are encoded
// by Unicode (ISO10646-1); read fonts are by Unicode when their CHARSET_REGISTRY says
// so, else by code page 437 code. The metadata lines travel as COMMENT lines, in order,
// so a font file comes back byte for byte; TITLE and COPYRIGHT are also given to the
// FAMILY_NAME and COPYRIGHT properties other tools look for, which reading drops again
// when a comment holds the same line. The reader keeps one error per line number, refuses
// numbers beyond 1,000,000 (so no sum of them overflows), places glyphs by their boxes on
// the baseline and cuts them at the cell with a notice.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "foreign_font.h"
#include "glyph_font.h"

namespace velkore::fonts {

// True when the first line that is not blank is the STARTFONT line: the file means to be
// a BDF font, whatever ReadBdf then finds in it.
bool IsBdf(Bytes bytes);

// Every number, count and glyph box is checked; the text of comments and properties is
// turned from UTF-8 into code page 437.
ForeignRead ReadBdf(Bytes bytes);

// The X11 name's family is the font's TITLE; a font without one is named `untitled`, so
// that fonts converted from untitled ones can be installed side by side.
std::string WriteBdf(const FontFileParts& font, std::string_view untitled);

// The whole font in the file's order (up to 512 glyphs of 1 to 32 x 1 to 32 in the
// font's box), each glyph's ENCODING its code point where the font is by Unicode, and the
// file's text around the glyphs, so that WriteBdfFont gives it back byte for byte.
GlyphFontRead ReadBdfFont(Bytes bytes);

// The font in the layout of the file it was read from, each changed glyph written anew
// for the whole cell (its other lines kept); a font from elsewhere is written afresh by
// Unicode, each glyph under its first code point (or unencoded, -1, without one).
std::string WriteBdfFont(const GlyphFont& font, std::string_view untitled);

// The notice for what BDF cannot keep (a glyph's further code points and sequences);
// empty when nothing is left out.
std::string BdfLeftOutCodes(const GlyphFont& font);

// The X11 family name of a font with these metadata lines: its TITLE, else `untitled`,
// the characters an X11 font name keeps apart (- * ? , ") and controls made spaces.
std::string FamilyName(const std::vector<std::string>& lines, std::string_view untitled);

// The name an untitled font gets from the file it is written to: the file's name without
// its directory and extensions ("fonts\my.bdf.gz" and "fonts/my.bdf" are "my").
std::string UntitledName(std::string_view path);

}  // namespace velkore::fonts
