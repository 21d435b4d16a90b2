// One file's text flowed into display lines a piece at a time, so that the viewer reads
// between two looks for input and never waits for a slow writer.
//
// A file that is valid UTF-8 is read as characters, each shown as its code page 437
// glyph ("?" where the code page has none; a byte order mark at the start is dropped),
// so widths count characters; any other file is shown byte for byte, as the PC would. A
// file that can be read again (on a disk) is, from its start and byte for byte, once a
// byte that cannot be UTF-8 turns up (the owner cuts the lines back first); a pipe goes on
// byte for byte from that byte, as what came before it is gone.
//
// Whenever the source has nothing more for now, the text so far is shown whole: its
// last, unfinished line is flowed as if the text ended there. When more comes, that line
// is taken back and the text goes on where it was, so a growing file (a slow pipe, a
// followed log) ends up cut exactly as if it had been read in one go.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "line_list.h"
#include "text_flow.h"
#include "text_source.h"

namespace velkore::glidevue {

// UTF-8 taken into code page 437, piece by piece.
class Utf8ToCp437 {
 public:
  // `at_text_start`: a byte order mark may come first (and is dropped).
  explicit Utf8ToCp437(bool at_text_start = true) : at_start_(at_text_start) {}

  // Appends the code page 437 form of `bytes` to `out`; false at the first byte that
  // cannot be UTF-8 (an overlong form, a surrogate, beyond U+10FFFF, a stray byte), with
  // `out` holding the characters before it and `raw`, when given, the bytes from the
  // start of the sequence that failed on.
  bool Decode(std::string_view bytes, std::string& out, std::string* raw = nullptr);
  // Whether the bytes so far end with a whole character.
  bool AtCharacterEnd() const { return cut_.empty(); }
  // The beginning of a character the bytes so far end with, given up.
  std::string TakeCut() { return std::exchange(cut_, {}); }
  // Whether `bytes` are their own code page 437 form: ASCII alone, coming between whole
  // characters after the start (where a byte order mark may stand). Decode needs no
  // calling for them.
  bool PassesUnchanged(std::string_view bytes) const;

 private:
  void Put(char32_t c, std::string& out);

  std::string cut_;  // the beginning of a character the last piece cut off
  bool at_start_;
};

// Where readings put their lines: a line list, the heap looked at as it grows (the
// program ends with 8 when it is short), and the screen's first line, which a cut moves
// to the line before the cut (or none) so that it never names a line that is gone.
class LineSink {
 public:
  explicit LineSink(LineList& lines) : lines_(lines) {}

  void Add(std::string_view text);
  LineList& lines() { return lines_; }
  void CutBackTo(LineList::Mark mark);
  // The line the cuts keep valid; null for none.
  void Anchor(LineList::Line* line) { anchor_ = line; }
  // Counts the cuts: a line taken before may be gone when this changed.
  std::uint32_t Cuts() const { return cuts_; }
  // The heap is looked at with the next line (a file or heading begins: other objects
  // came and went meanwhile).
  void LookAtTheHeapNext() { room_seen_at_.reset(); }

 private:
  LineList& lines_;
  LineList::Line* anchor_ = nullptr;
  std::uint32_t cuts_ = 0;
  // The list's heap changes when the heap was last found to have room. Lines fill a
  // block without touching the heap, so the look is taken again only after the list has
  // changed it.
  std::optional<std::uint32_t> room_seen_at_;
};

class FileReading {
 public:
  enum class Mode { kUtf8, kBytes };
  enum class Step {
    kRead,     // a piece was read and flowed
    kWaiting,  // nothing more for now (a pipe, a followed file)
    kEnded,    // the end (or the place to stop) is reached
    kNotUtf8,  // a byte that cannot be UTF-8 in a source that can be read again
  };

  // Reads `source` from `from`, which is the start of the text or the start of a line.
  FileReading(TextSource& source, LineSink& sink, int width, std::uint32_t from, Mode mode);
  FileReading(const FileReading&) = delete;
  FileReading& operator=(const FileReading&) = delete;

  // Reads and flows the next piece.
  Step Next();
  // Reading ends at `offset`, the start of a line (where lines read ahead begin).
  void StopAt(std::optional<std::uint32_t> offset) { stop_ = offset; }
  // From now on the lines go to `sink` (its list has taken over this one's).
  void MoveTo(LineSink& sink) { sink_ = &sink; }
  std::uint32_t Offset() const { return offset_; }
  Mode mode() const { return mode_; }
  TextSource& source() { return source_; }

 private:
  // Flows the bytes; false when they are not UTF-8 and the source can be read again.
  bool Take(std::string_view bytes);
  // The text so far shown whole, and taken back when more comes.
  void ShowWhole();
  void GoOn();

  TextSource& source_;
  LineSink* sink_;
  std::uint32_t offset_;
  std::optional<std::uint32_t> stop_;
  Mode mode_;
  Utf8ToCp437 decoder_;
  TextFlow flow_;
  std::vector<char> buffer_;
  std::string decoded_;
  // While the text is shown whole: the flow as it was before, and where its lines began.
  std::optional<TextFlow> before_whole_;
  LineList::Mark whole_from_;
};

}  // namespace velkore::glidevue
