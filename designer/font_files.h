// The font files GLYFORGE reads and writes: its own font file, the Linux console's PSF
// fonts and BDF fonts, PSF and BDF gzip-compressed or not (library/fonts has their
// codecs). A file is read whole through the DOS layer and known by its content, never by
// its name: gzip is undone first, then the font file's magic, PSF's magic or BDF's
// STARTFONT line tell the format. A file is written in the format its name asks for:
// ".psf" and ".psfu" PSF, ".bdf" BDF, each compressed with a further ".gz"; any other
// name gets the font file, uncompressed.
//
// A font read from a PSF file keeps that file's layout (fonts::PsfSource) beside it, not
// in its metadata, so that saving it as PSF again changes only the glyphs the user
// changed, and a save as a font file is what it always was. A PSF or BDF font the font
// file's model cannot hold (wider than 8 pixels, more than 256 glyphs, taller than the
// editor's rows) is taken whole instead, its file's layout kept in the font object.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "font.h"
#include "psf_font.h"

namespace velkore {

// A PSF font's own layout, kept beside the font read from it.
using PsfLayout = std::optional<fonts::PsfSource>;

// Reads the file `name` into `font`, whatever its format; `layout` then holds the PSF
// file's layout, or nothing for another format. A PSF or BDF font that the font file's
// model holds (8 pixels wide, 256 glyphs at most, no taller than `tallest`) is read into
// it as ever; any other is taken whole (TFont::GetGlyphFont): up to 32 x 32 pixels and
// 512 glyphs, its file's own layout kept there. False, with `font` empty and `layout`
// nothing, when the file holds no font the font object can take; `reason` then says why
// when the content tells (a damaged compressed file), and is empty for a file that is no
// font at all. A font file named as `font` already is, is not read again
// (TFont::SetFileName).
bool ReadFontFile(const ShortText& name, TFont& font, PsfLayout& layout, std::string& reason,
                  int tallest = fonts::kMaxFontHeight);

// Writes `font` to `name` in the format the name asks for, a PSF font in `layout` when
// there is one, a font taken whole in its own file's layout; false when it was not
// written whole (a file there is then left as it was). `notices` are what the format
// could not hold (metadata, glyphs without a place in the layout), or after a refusal
// why the format cannot hold the font at all (a font file holds 256 glyphs 8 pixels
// wide).
bool WriteFontFile(const ShortText& name, TFont& font, const PsfLayout& layout,
                   std::vector<std::string>& notices);

// `name` made a name WriteFontFile writes in the format the font came in: ".psf" or
// ".bdf" added when the font came from such a file and the name asks for another.
std::string NameInOwnFormat(std::string_view name, const TFont& font, const PsfLayout& layout);

}  // namespace velkore
