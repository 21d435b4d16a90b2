// The text the viewer shows. The loader reads it from the start, a piece at a time
// between two looks for input. When the user asks for the end before the loader got
// there, and the last part is a file on a disk, its end is read ahead from the back: the
// lines from a line's start on, which are cut as they would be from the start, since a
// line feed ends every display line and nothing carries over it. Going up from those
// lines reads the piece before them, back to where the loader is; once the loader
// reaches them the two lists are one, and the reading of the end goes on as the loader's.
// Memory stays that of the lines: no byte is held twice.
//
// A file that turns out not to be UTF-8 is read again byte for byte (file_reading.h):
// its lines are cut anew, the screen's first line kept at the same line of it, and so is
// its end read ahead. Lines are cut only in Step (a reading ahead that finds the file no
// UTF-8 leaves the new reading to the next Step), so a line the caller holds stays
// valid through every other call.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "file_reading.h"
#include "line_list.h"
#include "text_loader.h"

namespace velkore::glidevue {

class Text {
 public:
  using Line = LineList::Line;

  Text(int width, std::vector<TextPart> parts);
  Text(const Text&) = delete;
  Text& operator=(const Text&) = delete;

  // The screen's first line: cutting lines never leaves it naming one that is gone.
  void Anchor(Line* top);

  // Reads until `count` lines are there, the text has ended, or nothing more has come.
  void ReadFirst(int count);
  // One piece of the reading in the background; false when there was nothing to read
  // for now. Lines may be cut (Cuts).
  bool Step();
  // Everything is read: Last() is the end of the text (unless it is followed).
  bool Complete() const { return loader_.Ended() && !ahead_; }
  // Last() is the text's last line, read from the start or ahead.
  bool EndKnown() const { return Complete() || ahead_ != nullptr; }
  // The part refused as a device, once one was.
  const std::optional<ShortText>& Refused() const { return loader_.Refused(); }

  Line First() const { return lines_.First(); }
  Line Last() const;
  Line Next(Line line) const { return lines_.Next(line); }
  // The line before; above the end read ahead, the piece before it is read (none while
  // the loader is still far from it and it cannot be read ahead).
  Line Previous(Line line);
  std::string_view TextOf(Line line) const { return lines_.Text(line); }

  // Reads the end now, where the last part allows, with `count` lines before it where
  // there are; true when Last() then is the text's last line.
  bool ReachEnd(int count);
  // While followed, reading goes on past the end as the last part grows.
  void Follow(bool on);
  // Changes when lines were cut: a line taken before may be gone.
  std::uint32_t Cuts() const { return sink_.Cuts() + ahead_sink_.Cuts(); }

 private:
  // A piece of the loader's or the end's reading; cut nothing (a part found no UTF-8 is
  // read again by the next Step).
  bool StepLoader();
  bool StepAhead();
  // The loader's part again from its start, byte for byte.
  void ReadAgainAsBytes();
  // The last part is no UTF-8: its end read ahead is read again byte for byte, and so is
  // the loader's part when that is the last.
  void ReadLastAsBytes();
  // Reads the end ahead again from where it begins, byte for byte.
  void ReadAheadAsBytes();
  // Reads the piece before the end read ahead (or lets the loader catch up to it, when
  // it is close); false when neither can be done now.
  bool ReadBeforeAhead();
  // Where a line starts before `before` and after the loader's place in the last part;
  // none when no line feed comes within reach.
  std::optional<std::uint32_t> LineStartBefore(std::uint32_t before);
  std::optional<std::uint32_t> FirstLineFeed(std::uint32_t from, std::uint32_t to);
  // Runs `reading` until it ends or waits; false when it found the text not to be UTF-8.
  static bool ReadThrough(FileReading& reading);
  int LinesAhead(int most) const;
  void Join();
  // The anchor's line number after `mark`, when it lies after it.
  std::optional<std::size_t> AnchorNumberAfter(const LineList& list, LineList::Mark mark) const;

  int width_;
  LineList lines_;
  LineSink sink_{lines_};
  TextLoader loader_;
  Line* anchor_ = nullptr;
  bool following_ = false;
  // Found no UTF-8 outside Step: the loader's part, the last part.
  bool part_as_bytes_due_ = false;
  bool last_as_bytes_due_ = false;
  // The end of the last part, read ahead from ahead_from_ (the start of a line) by
  // ahead_, which reads on as the file grows while followed.
  LineList ahead_lines_;
  LineSink ahead_sink_{ahead_lines_};
  TextSource* ahead_source_ = nullptr;
  std::unique_ptr<FileReading> ahead_;
  std::uint32_t ahead_from_ = 0;
};

}  // namespace velkore::glidevue
