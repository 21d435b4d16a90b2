// What the readers of the other font formats (PSF, BDF) share: the font they make is the
// font file's (256 glyphs in code page 437 order, 8 pixels wide, 1 to 32 rows), and
// they say what the conversion changed or left out rather than doing it silently.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "font_codec.h"

namespace velkore::fonts {

using Bytes = std::span<const std::uint8_t>;

// Far above any font of 256 glyphs of at most 8 x 32, with room for a BDF font of many
// thousand glyphs of which 256 are taken: a larger file, or gzip content, is refused
// before it is read.
inline constexpr std::size_t kLargestFontInput = 64 * 1024 * 1024;

// What reading a file of another format gave: the font, or why there is none.
struct ForeignRead {
  FontFileParts font;
  std::string error;                 // empty when `font` holds the font
  std::vector<std::string> notices;  // what the conversion changed or dropped
  int lost_glyphs = 0;               // glyphs of the file left out or cut by the conversion
  bool Succeeded() const { return error.empty(); }
};

// A font of the given height being filled glyph by glyph in code page 437 order; the
// first glyph given for a code is the one kept.
class Cp437GlyphSet {
 public:
  explicit Cp437GlyphSet(int height);

  // False when the code already has its glyph; otherwise the glyph's rows to fill.
  std::uint8_t* TakeRows(int code);
  // Moves the bitmap into `read`, with a notice naming the codes that got no glyph (the
  // blank code 00h excepted: its glyph is empty anyway).
  void Finish(ForeignRead& read);

 private:
  int height_;
  std::vector<std::uint8_t> bitmap_;
  std::array<bool, kGlyphCount> given_{};
};

// The code page 437 code whose glyph shows `c`, or -1 when none does: unlike a character
// of text, an ASCII control character is not a glyph's character.
int Cp437GlyphOf(char32_t c);

// The error text for glyphs no font file can hold, or empty when width and height fit.
std::string GlyphSizeError(long width, long height);

// What a format without metadata says of the lines it leaves out: a notice and then each
// line indented, in order; nothing when there are none.
std::vector<std::string> DroppedLineNotices(const std::vector<std::string>& lines,
                                            std::string_view format_name);

// "00h", "A9h": a code as the notices write it.
std::string HexCode(int code);

// The text without the blanks (spaces, tabs, carriage returns) around it.
std::string_view Trimmed(std::string_view text);

// A text file's lines that are not empty, each with its line number (from 1), a line end
// of CR LF taken as one of LF.
std::vector<std::pair<int, std::string_view>> NumberedLines(std::string_view text);

// "U+0041" or "0041" (hexadecimal, "U+" in either case): false when it is no code point
// up to U+10FFFF.
bool ParseCodePoint(std::string_view text, char32_t& c);

// "U+0041", "U+1F600": a code point as the font tools and the designer write it.
std::string CodePointName(char32_t c);

}  // namespace velkore::fonts
