// A PSF or BDF font as its file has it: glyphs 1 to 32 pixels wide and 1 to 32 rows
// high, up to 512 of them in the file's own order, each with the Unicode code points and
// sequences it shows. The file's own bytes around the glyphs (its header, each entry of
// its Unicode table, what follows the table; a BDF file's text around each glyph) ride
// along, so that a font written back unchanged is the file it was read from, byte for
// byte, and a change touches only what it changed.
//
// A glyph's rows are ceil(width / 8) bytes each, the leftmost pixel in bit 7 of the first
// byte, as PSF stores them: an 8-pixel font of 256 glyphs is laid out as the font file's
// bitmap is. Bits right of the width are kept as the file had them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "font_codec.h"

namespace velkore::fonts {

inline constexpr int kMaxFontWidth = 32;
inline constexpr int kMaxFontHeight = 32;
inline constexpr int kMaxFontGlyphs = 512;

// The Unicode a glyph shows: single code points, then sequences of several code points
// that are drawn with this one glyph (a letter and its combining accent).
struct GlyphCodes {
  std::vector<char32_t> singles;
  std::vector<std::u32string> sequences;

  bool Empty() const { return singles.empty() && sequences.empty(); }
  bool operator==(const GlyphCodes&) const = default;
};

enum class GlyphFontFormat { kPsf1, kPsf2, kBdf };

// A PSF file's bytes around its glyphs, as read.
struct PsfFileLayout {
  std::string header;                    // the whole header, a PSF2's padding included
  bool has_table = false;                // the header says there is a Unicode table
  std::vector<std::string> entries;      // each glyph's table entry, its end mark included
  std::vector<GlyphCodes> entry_codes;   // what each entry says, to tell a changed one
  std::string tail;                      // whatever follows the table (or the glyphs)
};

// A BDF file's text around its glyphs, as read.
struct BdfFileLayout {
  std::string head;                      // every line before CHARS
  std::string chars_line;                // the CHARS line itself
  std::vector<std::string> glyph_texts;  // each glyph's lines, from before STARTCHAR to ENDCHAR
  std::vector<std::vector<std::uint8_t>> glyph_rows;  // each glyph's cell as read
  std::vector<GlyphCodes> glyph_codes;   // each glyph's code point as read
  int box_x = 0, box_y = 0;              // the font's box: lower left corner
  std::string tail;                      // ENDFONT and whatever follows
};

struct GlyphFont {
  GlyphFontFormat format = GlyphFontFormat::kPsf2;
  int width = 0, height = 0;
  std::vector<std::uint8_t> bitmap;  // glyph after glyph, GlyphBytes() each
  std::vector<GlyphCodes> codes;     // one per glyph: GlyphCount() is its size
  std::vector<std::string> lines;    // metadata lines, for a BDF written afresh
  // The file read, for writing it back; empty for a font made afresh or converted.
  PsfFileLayout psf;
  BdfFileLayout bdf;

  int GlyphCount() const { return static_cast<int>(codes.size()); }
  int RowBytes() const { return (width + 7) / 8; }
  std::size_t GlyphBytes() const { return std::size_t(RowBytes()) * height; }
  std::uint8_t* Glyph(int glyph) { return bitmap.data() + glyph * GlyphBytes(); }
  const std::uint8_t* Glyph(int glyph) const { return bitmap.data() + glyph * GlyphBytes(); }
  bool Pixel(int glyph, int x, int y) const;
  void TogglePixel(int glyph, int x, int y);
  // The same glyphs and codes in another format, nothing of the file read kept.
  GlyphFont Converted(GlyphFontFormat to) const;
};

// What reading a PSF or BDF file into a GlyphFont gave: the font, or why there is none.
struct GlyphFontRead {
  GlyphFont font;
  std::string error;
  bool Succeeded() const { return error.empty(); }
};

// Why a font of this size has no place in the given limits: the width, height and glyph
// count checked against 1 to 32 pixels, 1 to 32 rows and 1 to 512 glyphs; empty if it fits.
std::string GlyphFontSizeError(long width, long height, long count);

// Why a font file cannot hold the font (8 pixels wide, 256 glyphs), naming the font's
// size; empty when it can.
std::string FontFileRefusal(int width, int height, int count);

// A font file's 256 glyphs as a GlyphFont in `format`, each glyph showing its code page
// 437 character (00h U+0000, so that a drawn 00h comes back).
GlyphFont GlyphFontOfFontFile(const FontFileParts& font, GlyphFontFormat format);

}  // namespace velkore::fonts
