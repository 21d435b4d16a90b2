/*
 * Parses and prints hexadecimal character codes, and keeps a clipboard of glyph rows. Copy
 * snapshots a range into its own zero-filled buffer of height_ x row_bytes_ bytes a glyph.
 * PasteTarget works out which codes a paste covers and how many glyphs are cut off. PasteInto is
 * then called once for each target code and fills that glyph's rows, cutting or padding both
 * height and width.
 */
#include "glyph_range.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace velkore {
namespace {

// Case-blind on the text's side only: `prefix` must be given in lower case, as "0x" and "$" are.
bool StartsWith(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() &&
         std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
           return std::tolower(static_cast<unsigned char>(a)) == b;
         });
}

}  // namespace

CodeRange RangeBetween(int a, int b) {
  return {std::min(a, b), std::max(a, b)};
}

// Only one marker is taken off, the prefix or else the h suffix; then one to three hex digits must
// remain. For example, " 1FFh " becomes "1FF", which is 511 and is accepted only when `largest` is
// at least 511. On any false, `code` keeps the value it had.
bool ParseCode(std::string_view text, int& code, int largest) {
  const auto space = [](char c) { return c == ' ' || c == '\t'; };
  while (!text.empty() && space(text.front())) text.remove_prefix(1);
  while (!text.empty() && space(text.back())) text.remove_suffix(1);
  if (StartsWith(text, "0x")) {
    text.remove_prefix(2);
  } else if (StartsWith(text, "$")) {
    text.remove_prefix(1);
  } else if (!text.empty() && (text.back() == 'h' || text.back() == 'H')) {
    text.remove_suffix(1);
  }
  if (text.empty() || text.size() > 3) return false;
  int value = 0;
  for (const char c : text) {
    if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
    // A hex digit that is not 0-9 is a letter, so 'F' or 'f' gives 15.
    const int digit =
        std::isdigit(static_cast<unsigned char>(c)) ? c - '0' : std::tolower(c) - 'a' + 10;
    value = value * 16 + digit;
  }
  if (value > largest) return false;
  code = value;
  return true;
}

ShortText CodeDigits(int code) {
  // A font of 512 glyphs has three-digit codes past FFh.
  if (code <= kLastCode) return HexByte(static_cast<std::uint8_t>(code));
  // %X prints upper case without padding: 256 gives "100".
  char digits[16];
  std::snprintf(digits, sizeof digits, "%X", static_cast<unsigned>(code));
  return ShortText(std::string_view(digits));
}

ShortText CodeText(int code) {
  ShortText text = CodeDigits(code);
  text.Append('h');
  return text;
}

ShortText RangeText(const CodeRange& range) {
  ShortText text = CodeText(range.First);
  if (range.Count() > 1) {
    text.Append('-');
    AppendCapped(text, CodeText(range.Last));
  }
  return text;
}

// Glyph `code` starts at code x height x row_bytes; with 16 rows of 1 byte, 41h starts at byte
// 1040. The first glyph that would run past `length` ends the loop, so it and every later glyph
// stay zero.
void GlyphClipboard::Copy(const std::uint8_t* bitmap, std::uint32_t length, int height,
                          const CodeRange& range, int row_bytes) {
  source_ = range;
  height_ = std::max(height, 0);
  row_bytes_ = std::max(row_bytes, 1);
  const std::size_t glyph_bytes = std::size_t(height_) * row_bytes_;
  rows_.assign(static_cast<std::size_t>(range.Count()) * glyph_bytes, 0);
  if (bitmap == nullptr) return;
  for (int code = range.First; code <= range.Last; ++code) {
    const std::size_t at = static_cast<std::size_t>(code) * glyph_bytes;
    if (at + glyph_bytes > length) break;
    std::copy_n(bitmap + at, glyph_bytes, rows_.begin() + (code - range.First) * glyph_bytes);
  }
}

// Source 41h-5Ah (26 glyphs) pasted at F0h with last FFh covers F0h-FFh (16 glyphs), so `dropped`
// is 10.
CodeRange GlyphClipboard::PasteTarget(int at, int& dropped, int last) const {
  const CodeRange target{at, std::min(at + source_.Count() - 1, last)};
  dropped = source_.Count() - target.Count();
  return target;
}

// The rows are cleared first, so a code outside the paste, or rows and bytes the copy lacks, stay
// empty. A 16-row copy into 14-row glyphs keeps its top 14 rows; 2-byte copied rows pasted into
// 1-byte rows keep their first byte.
void GlyphClipboard::PasteInto(int at, int code, std::span<std::uint8_t> rows,
                               int row_bytes) const {
  std::fill(rows.begin(), rows.end(), 0);
  const int index = code - at;
  if (index < 0 || index >= source_.Count() || row_bytes < 1) return;
  const std::size_t glyph_bytes = std::size_t(height_) * row_bytes_;
  const auto glyph = rows_.begin() + index * glyph_bytes;
  const int height = std::min<int>(static_cast<int>(rows.size()) / row_bytes, height_);
  const int bytes = std::min(row_bytes, row_bytes_);
  for (int row = 0; row < height; ++row)
    std::copy_n(glyph + row * row_bytes_, bytes, rows.begin() + row * row_bytes);
}

}  // namespace velkore
