// Loading the texts to view: the files in the order given, each after a heading from the
// second on, flowed into display lines of the screen's width.
//
// A file that is valid UTF-8 is read as characters, each shown as its code page 437
// glyph ("?" where the code page has none; a byte order mark at the start is dropped),
// so widths count characters. Any other file is shown byte for byte, as the PC would.
// At the first byte that cannot be UTF-8 the file's lines read so far are cut back and it
// is read again byte for byte. Files are read 64 KiB at a time, opened read-only (a file
// the user may not write still shows); a character device is refused before a byte is
// read (the program says so and ends with 5), a FIFO is read. The heap is checked (code
// 8 below 1 KiB free) only when the line list took or gave back a block, or a file or
// heading begins. The file's size when it is opened is all that is read: a file that
// grows meanwhile is not followed, and nothing beyond DOS's 2 GiB positions is read.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "line_list.h"
#include "short_text.h"

namespace velkore::glidevue {

// UTF-8 taken into code page 437, piece by piece.
class Utf8ToCp437 {
 public:
  // Appends the code page 437 form of `bytes` to `out`; false at the first byte that
  // cannot be UTF-8 (an overlong form, a surrogate, beyond U+10FFFF, a stray byte).
  bool Decode(std::string_view bytes, std::string& out);
  // Whether the bytes so far end with a whole character.
  bool AtCharacterEnd() const { return cut_.empty(); }
  // Whether `bytes` are their own code page 437 form: ASCII alone, coming between whole
  // characters after the start (where a byte order mark may stand). Decode needs no
  // calling for them.
  bool PassesUnchanged(std::string_view bytes) const;

 private:
  void Put(char32_t c, std::string& out);

  std::string cut_;  // the beginning of a character the last piece cut off
  bool at_start_ = true;
};

class TextLoader {
 public:
  TextLoader(int width, LineList& lines) : width_(width), lines_(lines) {}

  // One empty line, the name between "=" signs, one empty line.
  void AddHeading(const ShortText& name);
  // The file's lines; a file that cannot be opened (with the process's default open
  // mode) adds none. False, adding none, for a character device: /dev/zero would give
  // lines until the heap ran out.
  bool AddFile(const ShortText& name);

 private:
  // Ends the program with code 8 when the heap is short.
  void AddLine(std::string_view text);
  class Reader;

  int width_;
  LineList& lines_;
  // The list's heap changes when the heap was last found to have room. Lines fill a
  // block without touching the heap, so the look is taken again only after the list has
  // changed it, or when a new file or heading begins (other objects come and go).
  std::optional<std::uint32_t> room_seen_at_;
};

}  // namespace velkore::glidevue
