// Loading the texts to view, a piece at a time: the parts in the order given (files, and
// standard input's text), each from the second on after a heading with its name, flowed
// into display lines of the screen's width. A file is opened when its turn comes; a file
// that cannot be opened adds no text, a character device is refused (the program says
// so and ends with 5), a FIFO is read as it arrives. The last part's end may be read
// ahead (text.h): its reading then stops where those lines begin, and takes over the
// reading that read them.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "file_reading.h"
#include "line_list.h"
#include "short_text.h"
#include "text_source.h"

namespace velkore::glidevue {

struct TextPart {
  ShortText name;  // the argument, for the heading
  // Standard input's text; a file is opened by its name when its turn comes.
  std::unique_ptr<TextSource> source;
  bool opens_by_name = true;  // "-" never names a file: a second one gives no text
};

class TextLoader {
 public:
  enum class Progress {
    kRead,     // lines were added, or a part began or ended
    kWaiting,  // the part being read has nothing more for now
    kEnded,    // every part is read to its end
    kAtStop,   // the last part reached the lines read ahead of it
    kNotUtf8,  // the part being read is to be read again byte for byte
    kRefused,  // a part is a character device
  };

  TextLoader(int width, LineSink& sink, std::vector<TextPart> parts);

  Progress Step();
  // After kNotUtf8: the part's lines are cut back and it is read again byte for byte.
  void ReadAgainAsBytes();
  // Where the lines of the part being read begin.
  LineList::Mark PartStart() const { return part_start_; }
  bool Ended() const { return ended_; }
  // The part refused, once one was.
  const std::optional<ShortText>& Refused() const { return refused_; }

  // The last part, for reading its end ahead: its source, opened now when its turn has not
  // come (null when it gives no text); where the loader is in it (0 before its turn);
  // whether its reading has begun, and in which mode it reads or will.
  TextSource* LastSource();
  std::uint32_t LastOffset() const;
  bool ReadingLast() const { return reading_ && current_ + 1 == parts_.size(); }
  FileReading::Mode LastMode() const { return last_mode_; }
  bool ReadingLastAsUtf8() const {
    return ReadingLast() && reading_->mode() == FileReading::Mode::kUtf8;
  }
  // The last part is read byte for byte from now on (its reading, when under way, is
  // started again after kNotUtf8 as any other).
  void ReadLastAsBytes() { last_mode_ = FileReading::Mode::kBytes; }
  // Its reading stops at `offset`, the start of the lines read ahead (none: at the end).
  void StopLastAt(std::optional<std::uint32_t> offset);
  // After kAtStop: `reading`, which read the lines ahead, goes on as the last part's.
  void TakeOver(std::unique_ptr<FileReading> reading);

 private:
  void AddHeading(const ShortText& name);
  // Opens the next part that gives text (its heading added, as for one that gives none);
  // false when none is left or one is refused.
  bool BeginNextPart();
  std::unique_ptr<FileReading> ReadingOf(TextSource& source, FileReading::Mode mode);

  int width_;
  LineSink& sink_;
  std::vector<TextPart> parts_;
  std::size_t next_ = 0;     // the next part to begin
  std::size_t current_ = 0;  // the part being read, while reading_ is set
  std::unique_ptr<FileReading> reading_;
  LineList::Mark part_start_;
  FileReading::Mode last_mode_ = FileReading::Mode::kUtf8;
  std::optional<std::uint32_t> last_stop_;
  bool ended_ = false;
  std::optional<ShortText> refused_;
};

}  // namespace velkore::glidevue
