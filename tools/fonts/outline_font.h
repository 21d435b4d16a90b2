// Outline fonts (TrueType, OpenType, Type 1, WOFF) rendered through FreeType into a
// bitmap font of a chosen cell: monochrome and hinted, at the largest pixel size whose
// ascent and descent fit the cell's rows (and, for a monospaced font, whose advance fits
// its width), each glyph on the common baseline and centred on its advance. Which
// characters the font gets is a coverage list: a named set or a file of code points.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "foreign_font.h"
#include "glyph_font.h"

namespace velkore::fonts {

// The named sets of characters, for the options' help.
inline constexpr std::string_view kCoverageSetNames = "cp437, latin1, linux";

// The characters of a named set: cp437 (code page 437's 256, 00h as U+0000, in code
// order), latin1 (U+0020 to U+007E and U+00A0 to U+00FF) and linux (those of the Linux
// console's default Lat15 fonts: code page 437's with Latin-1's and Latin-9's). False
// for another name.
bool NamedCoverage(std::string_view name, std::vector<char32_t>& codes);

// A coverage file's characters: one code point (U+0041) or range (U+0020-U+007E) a line,
// blank lines and lines from '#' on ignored, each character once in the order given.
// Empty on success, else the reason naming the line.
std::string ParseCoverage(std::string_view text, std::vector<char32_t>& codes);

struct OutlineRender {
  GlyphFont font;
  std::string error;               // empty when `font` holds the font
  std::vector<char32_t> missing;   // characters the font has no glyph for, left blank
};

// A glyph a character, in the coverage's order, each with its character (U+0000 is never
// missing: it is blank anyway).
OutlineRender RenderOutlineFont(Bytes bytes, int width, int height,
                                const std::vector<char32_t>& codes);

}  // namespace velkore::fonts
