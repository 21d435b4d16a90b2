/*
 * Converts a glyph's code points between fonts::GlyphCodes and the text a user reads and types.
 * CodePointsText writes the singles, then each sequence joined with "+", all separated by spaces.
 * ParseCodePoints splits the text at spaces, commas or tabs and hands each part to ParsePart,
 * which reads one code point or a "+"-joined sequence.
 */
#include "code_points.h"

#include <algorithm>
#include <cctype>

#include "foreign_font.h"

namespace velkore {
namespace {

bool IsHex(char c) {
  // The cast keeps chars above 0x7F from reaching isxdigit as negative values, which it does not
  // accept.
  return std::isxdigit(static_cast<unsigned char>(c)) != 0;
}

// A part of the text: one code point, or a sequence of them joined by "+", each with or
// without its "U+"; false for anything else.
bool ParsePart(std::string_view part, std::u32string& sequence) {
  for (;;) {
    if (part.size() >= 2 && (part[0] == 'U' || part[0] == 'u') && part[1] == '+')
      part.remove_prefix(2);
    // The digits run to the first non-hex character: for "0041+030A" that is 4, leaving "+030A"
    // for the next pass.
    const std::size_t digits =
        static_cast<std::size_t>(std::find_if_not(part.begin(), part.end(), IsHex) - part.begin());
    char32_t value = 0;
    if (digits > 6 || !fonts::ParseCodePoint(part.substr(0, digits), value) ||
        (value >= 0xD800 && value <= 0xDFFF))
      return false;
    sequence.push_back(value);
    part.remove_prefix(digits);
    // Only reaching the end of the part succeeds; after the digits, anything but a "+" with more
    // behind it fails, so "41+" and "41x" are refused.
    if (part.empty()) return true;
    // Another code point of the sequence follows its "+".
    if (part.front() != '+' || part.size() == 1) return false;
    part.remove_prefix(1);
  }
}

}  // namespace

std::string CodePointsText(const fonts::GlyphCodes& codes) {
  std::string text;
  const auto add = [&text](const std::string& part) {
    if (!text.empty()) text += ' ';
    text += part;
  };
  for (const char32_t code : codes.singles) add(fonts::CodePointName(code));
  for (const std::u32string& sequence : codes.sequences) {
    std::string part;
    for (const char32_t code : sequence) part += (part.empty() ? "" : "+") + fonts::CodePointName(code);
    add(part);
  }
  return text;
}

// Reads into a local GlyphCodes and moves it into `codes` only at the end, so a failing part
// leaves the caller's codes as they were. Text of separators only, or none, gives empty codes and
// true.
bool ParseCodePoints(std::string_view text, fonts::GlyphCodes& codes, std::string& error) {
  fonts::GlyphCodes read;
  const auto separator = [](char c) { return c == ' ' || c == ',' || c == '\t'; };
  while (!text.empty()) {
    if (separator(text.front())) {
      text.remove_prefix(1);
      continue;
    }
    const auto end = std::find_if(text.begin(), text.end(), separator);
    const std::string_view part = text.substr(0, static_cast<std::size_t>(end - text.begin()));
    text.remove_prefix(part.size());
    std::u32string sequence;
    if (!ParsePart(part, sequence)) {
      error = "\"" + std::string(part) + "\" is no code point (U+0000 to U+10FFFF) or sequence.";
      return false;
    }
    // A linear search drops repeats and keeps the first order: "41 42 41" gives singles 41, 42.
    if (sequence.size() == 1) {
      if (std::find(read.singles.begin(), read.singles.end(), sequence[0]) == read.singles.end())
        read.singles.push_back(sequence[0]);
    } else if (std::find(read.sequences.begin(), read.sequences.end(), sequence) ==
               read.sequences.end()) {
      read.sequences.push_back(sequence);
    }
  }
  codes = std::move(read);
  return true;
}

}  // namespace velkore
