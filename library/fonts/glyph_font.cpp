/*
 * Pixel access on GlyphFont's packed rows, a conversion that keeps glyphs and codes but drops the
 * read file's layout, size checks worded as error text, and a GlyphFont built from a font file's
 * parts.
 */
#include "glyph_font.h"

#include "cp437.h"

namespace velkore::fonts {

bool GlyphFont::Pixel(int glyph, int x, int y) const {
  // Pixel x is in byte x/8 of row y and bit 7 - x%8: at width 12 (2 row bytes), x 9 and y 3 give
  // byte 7 and mask 0x40.
  return (Glyph(glyph)[y * RowBytes() + x / 8] & (0x80 >> x % 8)) != 0;
}

void GlyphFont::TogglePixel(int glyph, int x, int y) {
  Glyph(glyph)[y * RowBytes() + x / 8] ^= static_cast<std::uint8_t>(0x80 >> x % 8);
}

GlyphFont GlyphFont::Converted(GlyphFontFormat to) const {
  GlyphFont font;
  // psf and bdf stay at their defaults, so nothing of the file read goes along.
  font.format = to;
  font.width = width;
  font.height = height;
  font.bitmap = bitmap;
  font.codes = codes;
  font.lines = lines;
  return font;
}

std::string GlyphFontSizeError(long width, long height, long count) {
  if (width < 1 || width > kMaxFontWidth) {
    return "The glyphs are " + std::to_string(width) + " pixels wide; a font takes 1 to " +
           std::to_string(kMaxFontWidth) + ".";
  }
  if (height < 1 || height > kMaxGlyphHeight) {
    return "The glyphs are " + std::to_string(height) + " rows high; a font takes 1 to " +
           std::to_string(kMaxGlyphHeight) + ".";
  }
  if (count < 1 || count > kMaxFontGlyphs) {
    return "The font has " + std::to_string(count) + " glyphs; a font takes 1 to " +
           std::to_string(kMaxFontGlyphs) + ".";
  }
  return {};
}

std::string FontFileRefusal(int width, int height, int count) {
  // Only the width and count decide; any height passes.
  if (width == kGlyphWidth && count == kGlyphCount) return {};
  return "A font file holds 256 glyphs 8 pixels wide; this font has " + std::to_string(count) +
         " glyphs of " + std::to_string(width) + "x" + std::to_string(height) + ".";
}

GlyphFont GlyphFontOfFontFile(const FontFileParts& parts, GlyphFontFormat format) {
  GlyphFont font;
  font.format = format;
  font.width = kGlyphWidth;
  font.height = parts.header.height;
  font.bitmap = parts.bitmap;
  // The bitmap is padded with zeros or cut to 256 rows of height bytes.
  font.bitmap.resize(BitmapBytes(font.height));
  font.lines = parts.lines;
  // One codes entry per table entry, with that character as its single, so GlyphCount() is the
  // table's length.
  for (const char32_t c : machine::kCp437ToUnicode) font.codes.push_back({{c}, {}});
  return font;
}

}  // namespace velkore::fonts
