/*
 * Converts between .hex text and a GlyphFont. ReadHexFont first parses every line with ParseLine
 * into a code point and raw row bytes. It then picks one width for the whole font, pads narrow
 * glyphs to it and merges lines whose padded rows are identical into one glyph carrying all their
 * code points. HexRefusal and HexLeftOutCodes report whether a font can be written and what
 * writing drops. WriteHexFont emits one line per code point in ascending order.
 */
#include "hex_font.h"

#include <algorithm>
#include <map>
#include <string_view>
#include <utility>
#include <vector>

namespace velkore::fonts {
namespace {

constexpr char32_t kLastCodePoint = 0x10FFFF;
// Indexed by a nibble's value; WriteHexFont emits uppercase digits through it.
constexpr char kDigits[] = "0123456789ABCDEF";

// Both letter cases are accepted; -1 marks a non-hex character so callers can reject it.
int DigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// One line's glyph: its code point and its rows, 1 or 2 bytes each.
struct HexLine {
  char32_t code = 0;
  // An 8-wide glyph has one byte per row (16 bytes) and a 16-wide glyph two (32 bytes), left byte
  // first.
  std::string rows;  // as bytes, kHexHeight rows
  int width = 0;
};

// The line's glyph, or the reason it is none.
std::string ParseLine(std::string_view line, HexLine& glyph) {
  const auto colon = line.find(':');
  if (colon == std::string_view::npos) return "has no colon between code point and glyph";
  const std::string_view code = line.substr(0, colon), digits = line.substr(colon + 1);
  // Six digits at most keep the value within 0xFFFFFF, so the accumulation below cannot overflow
  // unsigned long before the range check.
  if (code.size() < 4 || code.size() > 6) return "has a code point of other than 4 to 6 digits";
  unsigned long value = 0;
  for (const char c : code) {
    const int digit = DigitValue(c);
    if (digit < 0) return "has a code point that is not hexadecimal";
    value = value * 16 + static_cast<unsigned long>(digit);
  }
  if (value > kLastCodePoint) return "has a code point beyond U+10FFFF";
  if (digits.size() != 2 * kHexHeight && digits.size() != 4 * kHexHeight) {
    return "has " + std::to_string(digits.size()) +
           " digits of glyph; 32 (8x16) or 64 (16x16) are read";
  }
  glyph.code = static_cast<char32_t>(value);
  // The digit count alone decides the width: 32 digits give 8 pixels and 64 give 16.
  glyph.width = digits.size() == 2 * kHexHeight ? 8 : 16;
  glyph.rows.clear();
  // The count is even after the check above, so digits[i + 1] is always in range.
  for (std::size_t i = 0; i < digits.size(); i += 2) {
    const int high = DigitValue(digits[i]), low = DigitValue(digits[i + 1]);
    if (high < 0 || low < 0) return "has a glyph digit that is not hexadecimal";
    glyph.rows.push_back(static_cast<char>(high * 16 + low));
  }
  // An empty reason means the line parsed.
  return {};
}

}  // namespace

GlyphFontRead ReadHexFont(Bytes bytes) {
  const auto lines = NumberedLines({reinterpret_cast<const char*>(bytes.data()), bytes.size()});
  if (lines.empty()) return {.font = {}, .error = "The file has no glyph lines."};
  // Every line is parsed before any glyph is built, because the font's width depends on all of
  // them.
  std::vector<HexLine> parsed(lines.size());
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (const std::string why = ParseLine(lines[i].second, parsed[i]); !why.empty()) {
      // The first bad line stops the read, and the error carries its number from NumberedLines.
      return {.font = {}, .error = "Line " + std::to_string(lines[i].first) + " " + why + "."};
    }
  }
  const int width = std::any_of(parsed.begin(), parsed.end(),
                                [](const HexLine& line) { return line.width == 16; })
                        ? 16
                        : 8;
  // The format keeps a glyph drawn under several code points as a line for each: lines
  // of the same drawing are one glyph again, with each of their code points.
  std::map<std::string, int> glyph_of_rows;
  std::vector<std::string> glyph_rows;
  std::vector<GlyphCodes> codes;
  for (const HexLine& line : parsed) {
    std::string rows = line.rows;
    if (line.width < width) {
      // Inserting from the last row backwards keeps earlier positions valid: rows 18 3C… become 18
      // 00 3C 00…, so each narrow row fills the left byte of a 16-wide row.
      for (int y = kHexHeight - 1; y >= 0; --y) rows.insert(std::size_t(y) + 1, 1, '\0');
    }
    // Keying on the padded rows merges an 8-wide drawing with its already-padded 16-wide twin. A
    // new glyph's index is codes.size(), so glyphs keep the order of their first lines.
    const auto [at, added] = glyph_of_rows.emplace(rows, static_cast<int>(codes.size()));
    if (added) {
      glyph_rows.push_back(std::move(rows));
      codes.emplace_back();
    }
    std::vector<char32_t>& singles = codes[at->second].singles;
    // A code point repeated on identical drawings is stored once; on different drawings it lands
    // on both glyphs.
    if (std::find(singles.begin(), singles.end(), line.code) == singles.end()) {
      singles.push_back(line.code);
    }
  }
  if (const std::string error = GlyphFontSizeError(width, kHexHeight, long(codes.size()));
      !error.empty()) {
    return {.font = {}, .error = error};
  }
  GlyphFont font;
  font.width = width;
  font.height = kHexHeight;
  // Rows are concatenated in glyph order, matching the indices held in codes.
  for (const std::string& rows : glyph_rows) font.bitmap.insert(font.bitmap.end(), rows.begin(), rows.end());
  font.codes = std::move(codes);
  return {.font = std::move(font), .error = {}};
}

std::string HexRefusal(const GlyphFont& font) {
  if ((font.width == 8 || font.width == 16) && font.height == kHexHeight) return {};
  return "A .hex font holds glyphs of 8x16 or 16x16; this font's are " +
         std::to_string(font.width) + "x" + std::to_string(font.height) + ".";
}

std::string HexLeftOutCodes(const GlyphFont& font) {
  int uncoded = 0, sequences = 0;
  for (const GlyphCodes& codes : font.codes) {
    if (codes.singles.empty()) ++uncoded;
    sequences += static_cast<int>(codes.sequences.size());
  }
  std::string notice;
  // For example, 2 uncoded glyphs and 3 sequences give "2 glyphs without a code point and 3
  // character sequences".
  if (uncoded > 0) notice = std::to_string(uncoded) + " glyphs without a code point";
  if (sequences > 0) {
    if (!notice.empty()) notice += " and ";
    notice += std::to_string(sequences) + " character sequences";
  }
  return notice.empty() ? notice : "a .hex font has no place for " + notice + "; left out";
}

std::string WriteHexFont(const GlyphFont& font) {
  // A code point is one line: the first glyph that shows it, as readers take it.
  std::map<char32_t, int> glyph_of;
  for (int glyph = 0; glyph < font.GlyphCount(); ++glyph) {
    // emplace keeps the first glyph for a code point, and the map yields the lines in ascending
    // code point order.
    for (const char32_t code : font.codes[glyph].singles) glyph_of.emplace(code, glyph);
  }
  std::string text;
  for (const auto& [code, glyph] : glyph_of) {
    // U+0041 takes 4 digits ("0041"), U+1F600 takes 5 ("1F600") and U+10FFFF takes 6.
    const int digits = code > 0xFFFFF ? 6 : code > 0xFFFF ? 5 : 4;
    for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4) text += kDigits[(code >> shift) & 0xF];
    text += ':';
    const std::uint8_t* rows = font.Glyph(glyph);
    for (std::size_t i = 0; i < font.GlyphBytes(); ++i) {
      // Each byte becomes two digits, high nibble first, so an 8-wide glyph yields 32 digits.
      text += kDigits[rows[i] >> 4];
      text += kDigits[rows[i] & 0xF];
    }
    text += '\n';
  }
  return text;
}

}  // namespace velkore::fonts
