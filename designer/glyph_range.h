// Ranges of character codes and the clipboard that carries a range of glyphs from one
// font to another: the copied glyphs keep their codes, so by default they paste back
// where they came from; pasted at another code they keep their order. A paste stops at
// the font's last glyph (255, or 511 in a font of 512) and says how many glyphs found no
// place. The clipboard holds its own copy of the rows, each row cut or padded to the width
// pasted into, so it outlives the font they came from (New and Load replace it).
//
// Codes are typed and shown in hexadecimal, as the designer's VALUE label and the
// character map show them.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "short_text.h"

namespace velkore {

inline constexpr int kLastCode = 255;

// The codes First to Last, both included; made with First <= Last.
struct CodeRange {
  int First = 0;
  int Last = 0;
  int Count() const { return Last - First + 1; }
  bool Holds(int code) const { return code >= First && code <= Last; }
  bool operator==(const CodeRange&) const = default;
};

// The range between two codes given in either order.
CodeRange RangeBetween(int a, int b);

// A code typed as hexadecimal: "41", "41h", "0x41", "$41"; spaces around it are left
// out. False for anything else or for a value above `largest` (FFh, or 1FFh in a font of
// 512 glyphs).
bool ParseCode(std::string_view text, int& code, int largest = kLastCode);
// The code as a field shows it: two digits, three past FFh.
ShortText CodeDigits(int code);
// "41h".
ShortText CodeText(int code);
// "41h-5Ah", or "41h" for a range of one code.
ShortText RangeText(const CodeRange& range);

class GlyphClipboard {
 public:
  bool Empty() const { return rows_.empty(); }
  // The codes the glyphs were copied from.
  const CodeRange& Source() const { return source_; }

  // Takes glyphs `range` of a bitmap of `height` rows a glyph, `row_bytes` bytes a row
  // (`length` bytes in all); glyphs the bitmap does not hold whole are copied empty.
  void Copy(const std::uint8_t* bitmap, std::uint32_t length, int height, const CodeRange& range,
            int row_bytes = 1);

  // The codes a paste starting at `at` covers: the copied count, cut at `last` (the
  // font's last glyph). `dropped` is the number of glyphs the cut leaves out.
  CodeRange PasteTarget(int at, int& dropped, int last = kLastCode) const;
  // The rows of the glyph a paste starting at `at` puts at `code`, into `rows` of
  // `row_bytes` bytes each: cut to their count, or followed by empty rows when the font
  // pasted into is taller; each row cut or padded with empty bytes to the width.
  void PasteInto(int at, int code, std::span<std::uint8_t> rows, int row_bytes = 1) const;

 private:
  CodeRange source_;
  int height_ = 0;
  int row_bytes_ = 1;
  std::vector<std::uint8_t> rows_;
};

}  // namespace velkore
