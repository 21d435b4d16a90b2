#include "foreign_font.h"

#include <cstdio>

#include "cp437.h"

namespace velkore::fonts {

Cp437GlyphSet::Cp437GlyphSet(int height) : height_(height), bitmap_(BitmapBytes(height), 0) {}

std::uint8_t* Cp437GlyphSet::TakeRows(int code) {
  if (given_[code]) return nullptr;
  given_[code] = true;
  return bitmap_.data() + static_cast<std::size_t>(code) * height_;
}

void Cp437GlyphSet::Finish(ForeignRead& read) {
  std::string missing;
  int count = 0;
  for (int code = 1; code < kGlyphCount; ++code) {
    if (given_[code]) continue;
    missing += ' ' + HexCode(code);
    ++count;
  }
  if (count > 0) {
    read.notices.push_back("no glyph for " + std::to_string(count) +
                           " code page 437 characters, left blank:" + missing);
  }
  read.font.header = {kGlyphWidth, height_};
  read.font.bitmap = std::move(bitmap_);
}

int Cp437GlyphOf(char32_t c) {
  if (c < 0x80) return machine::kCp437ToUnicode[c] == c ? static_cast<int>(c) : -1;
  return machine::Cp437CodeOf(c);
}

std::string GlyphSizeError(long width, long height) {
  if (width < 1 || width > kGlyphWidth) {
    return "The glyphs are " + std::to_string(width) + " pixels wide; a font file holds 8.";
  }
  if (height < 1 || height > kMaxGlyphHeight) {
    return "The glyphs are " + std::to_string(height) + " rows high; a font file takes 1 to " +
           std::to_string(kMaxGlyphHeight) + ".";
  }
  return {};
}

std::vector<std::string> DroppedLineNotices(const std::vector<std::string>& lines,
                                            std::string_view format_name) {
  if (lines.empty()) return {};
  std::vector<std::string> notices = {"a " + std::string(format_name) +
                                      " has no place for metadata; dropped:"};
  for (const std::string& line : lines) notices.push_back("  " + line);
  return notices;
}

std::string HexCode(int code) {
  char text[8];
  std::snprintf(text, sizeof text, "%02Xh", code & 0xFF);
  return text;
}

}  // namespace velkore::fonts
