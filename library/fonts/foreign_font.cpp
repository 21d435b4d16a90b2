/*
 * Shared helpers for the readers of other formats. A reader calls Cp437GlyphSet::TakeRows once per
 * glyph it maps, then calls Finish once, because Finish moves the bitmap out. Finish also reports
 * the codes that got no glyph. The free functions map code points to code page 437, check glyph
 * sizes, word notices, and split and parse the text of line-based formats.
 */
#include "foreign_font.h"

#include <charconv>
#include <cstdio>

#include "cp437.h"

namespace velkore::fonts {

// The bitmap starts all zero, so a code that never gets a glyph stays blank.
Cp437GlyphSet::Cp437GlyphSet(int height) : height_(height), bitmap_(BitmapBytes(height), 0) {}

std::uint8_t* Cp437GlyphSet::TakeRows(int code) {
  // A second glyph for the same code gets null, and the rows already kept are left as they are.
  if (given_[code]) return nullptr;
  given_[code] = true;
  // Each glyph takes height_ bytes: code 65 at height 16 starts at byte 1040.
  return bitmap_.data() + static_cast<std::size_t>(code) * height_;
}

void Cp437GlyphSet::Finish(ForeignRead& read) {
  std::string missing;
  int count = 0;
  // The count starts at 1, so code 00h is never named as missing.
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
  // An ASCII character keeps its own code only when the table maps that code to that same
  // character; otherwise the result is -1.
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
  // The code is masked to one byte and written as two uppercase hex digits and 'h': 169 gives
  // "A9h".
  std::snprintf(text, sizeof text, "%02Xh", code & 0xFF);
  return text;
}

std::string_view Trimmed(std::string_view text) {
  const auto first = text.find_first_not_of(" \t\r");
  if (first == std::string_view::npos) return {};
  // "\t x \r" gives "x".
  return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

std::vector<std::pair<int, std::string_view>> NumberedLines(std::string_view text) {
  std::vector<std::pair<int, std::string_view>> lines;
  std::size_t start = 0;
  // Every line counts toward the number, empty ones too, so the numbers match the file. A final
  // '\n' adds no line, because the loop stops when start reaches the size.
  for (int number = 1; start < text.size(); ++number) {
    auto end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    start = end + 1;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (!line.empty()) lines.emplace_back(number, line);
  }
  return lines;
}

bool ParseCodePoint(std::string_view text, char32_t& c) {
  // The prefix is removed only when something follows it, so a lone "U+" fails in from_chars.
  if (text.size() > 2 && (text[0] == 'U' || text[0] == 'u') && text[1] == '+') text.remove_prefix(2);
  unsigned long value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, 16);
  // The whole text must be hex digits: "41z" fails, and so does empty text.
  if (text.empty() || error != std::errc() || end != text.data() + text.size() || value > 0x10FFFF) {
    return false;
  }
  c = static_cast<char32_t>(value);
  return true;
}

std::string CodePointName(char32_t c) {
  char text[16];
  // At least four digits: 0x41 gives "U+0041" and 0x1F600 gives "U+1F600".
  std::snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(c));
  return text;
}

}  // namespace velkore::fonts
