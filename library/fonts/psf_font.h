// The Linux console's PSF fonts, versions 1 and 2. A font with a Unicode table is read
// into code page 437 order through the table; one without is taken in its own order,
// which is then assumed to be code page 437's; the table's single characters count
// (sequences do not) and the first glyph given for a code wins. Every header field is
// checked against the bytes there are, in 64-bit arithmetic, before a glyph is read.
// Written fonts always carry the table, one character a glyph (U+0000 for 00h, so a
// drawn 00h comes back).
//
// An edited font can also go back in the layout of the file it came from (PsfSource):
// the same version, header, glyph count and order and Unicode table, each changed glyph
// put where it was taken from and every other byte as it was, so a console font keeps
// its 512 glyphs and its table when one of them is redrawn.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "foreign_font.h"
#include "glyph_font.h"

namespace velkore::fonts {

enum class PsfVersion { kPsf1, kPsf2 };

// A PSF file as it was read: its bytes (uncompressed), where its glyphs lie, and the
// glyph each code page 437 code was taken from.
struct PsfSource {
  std::string file;
  PsfVersion version = PsfVersion::kPsf2;
  std::uint64_t glyph_offset = 0, glyph_bytes = 0;
  std::uint32_t width = 0, height = 0;
  std::array<std::int64_t, kGlyphCount> glyph_of{};  // -1 where no glyph gave the code
};

// True when the bytes start with either version's magic.
bool IsPsf(Bytes bytes);

// Every count, size and offset of the header is checked against the bytes there are.
// With `source`, a font read keeps its file and the glyphs' places there.
ForeignRead ReadPsf(Bytes bytes, PsfSource* source = nullptr);

// The font's 256 glyphs and a Unicode table giving each its code page 437 character.
std::string WritePsf(const FontFileParts& font, PsfVersion version);

// The source's file with each glyph of `font` that differs from the one read put back
// where it came from. What has no place there is named in `notices`: a code drawn on
// that no glyph gave, pixels right of a narrower font's width. A font of another height
// no longer fits the layout: it is written afresh in the source's version, with a notice.
std::string WritePsfInLayout(const PsfSource& source, const FontFileParts& font,
                             std::vector<std::string>& notices);

// The whole font in its own order: every glyph (up to 512, 1 to 32 pixels by 1 to 32
// rows), its Unicode table with the sequences, and the file's bytes around them, so that
// WritePsfFont gives the file back byte for byte until something is changed.
GlyphFontRead ReadPsfFont(Bytes bytes);

// The font in its format's layout (version 1 or 2): the file it was read from with what
// changed put in, or a new file with a Unicode table when any glyph has a code point.
std::string WritePsfFont(const GlyphFont& font);

// Why the font cannot be written as `format` (PSF1 holds 256 or 512 glyphs 8 pixels wide
// and code points up to U+FFFD); empty when it can.
std::string PsfRefusal(const GlyphFont& font, GlyphFontFormat format);

}  // namespace velkore::fonts
