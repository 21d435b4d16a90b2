#include "text.h"

#include <algorithm>
#include <cstring>

namespace velkore::glidevue {
namespace {

// The end is read ahead in pieces of about this size; a line start is looked for this
// far back at most (a file of one endless line is left to the loader).
constexpr std::uint32_t kAheadBytes = 64 * 1024;
constexpr std::uint32_t kFarthestLineStart = 4 * 1024 * 1024;
// A loader this close to the end reads up to it at once rather than have it read ahead.
constexpr std::uint32_t kCatchUpBytes = 4 * 1024 * 1024;

int CountLines(const LineList& list, LineList::Line from, int most) {
  int count = 0;
  for (; from && count < most; from = list.Next(from)) ++count;
  return count;
}

}  // namespace

Text::Text(int width, std::vector<TextPart> parts)
    : width_(width), loader_(width, sink_, std::move(parts)) {}

void Text::Anchor(Line* top) {
  anchor_ = top;
  sink_.Anchor(top);
  ahead_sink_.Anchor(top);
}

void Text::ReadFirst(int count) {
  while (CountLines(lines_, First(), count) < count && Step()) {
  }
}

bool Text::Step() {
  if (std::exchange(last_as_bytes_due_, false)) {
    ReadLastAsBytes();
    return true;
  }
  if (std::exchange(part_as_bytes_due_, false)) {
    ReadAgainAsBytes();
    return true;
  }
  bool read = following_ && ahead_ && StepAhead();
  if (!loader_.Ended() || following_) read = StepLoader() || read;
  return read;
}

bool Text::StepLoader() {
  if (part_as_bytes_due_) return false;
  switch (loader_.Step()) {
    case TextLoader::Progress::kRead:
      return true;
    case TextLoader::Progress::kAtStop:
      Join();
      return true;
    case TextLoader::Progress::kNotUtf8:
      part_as_bytes_due_ = true;
      return true;
    case TextLoader::Progress::kWaiting:
    case TextLoader::Progress::kEnded:
    case TextLoader::Progress::kRefused:
      break;
  }
  return false;
}

bool Text::StepAhead() {
  switch (ahead_->Next()) {
    case FileReading::Step::kRead:
      return true;
    case FileReading::Step::kNotUtf8:
      last_as_bytes_due_ = true;
      return true;
    case FileReading::Step::kWaiting:
    case FileReading::Step::kEnded:
      break;
  }
  return false;
}

Text::Line Text::Last() const {
  const Line ahead = ahead_lines_.Last();
  return ahead ? ahead : lines_.Last();
}

Text::Line Text::Previous(Line line) {
  const Line previous = lines_.Previous(line);
  if (previous || !ahead_ || line != ahead_lines_.First() || !ReadBeforeAhead()) {
    return previous;
  }
  return lines_.Previous(line);
}

bool Text::ReachEnd(int count) {
  if (EndKnown()) return true;
  TextSource* last = loader_.LastSource();
  const std::optional<std::uint32_t> size = last != nullptr ? last->SeekableSize() : std::nullopt;
  if (!size) return false;
  if (loader_.ReadingLast() && *size - loader_.LastOffset() <= kCatchUpBytes) {
    while (!loader_.Ended() && StepLoader()) {
    }
    return loader_.Ended();
  }
  ahead_source_ = last;
  const std::optional<std::uint32_t> from = LineStartBefore(*size);
  if (!from) return false;
  ahead_from_ = *from;
  ahead_ = std::make_unique<FileReading>(*last, ahead_sink_, width_, *from, loader_.LastMode());
  loader_.StopLastAt(*from);
  if (!ReadThrough(*ahead_)) {
    // No caller holds a line read ahead yet: they are read again at once; the loader's
    // lines of the part, which the screen may show, with the next Step.
    loader_.ReadLastAsBytes();
    ReadAheadAsBytes();
    part_as_bytes_due_ = loader_.ReadingLastAsUtf8();
  }
  while (ahead_ && LinesAhead(count) < count && ReadBeforeAhead()) {
  }
  return true;
}

void Text::Follow(bool on) {
  following_ = on;
  if (TextSource* last = loader_.LastSource()) last->Follow(on);
}

bool Text::ReadThrough(FileReading& reading) {
  for (;;) {
    switch (reading.Next()) {
      case FileReading::Step::kRead:
        continue;
      case FileReading::Step::kNotUtf8:
        return false;
      case FileReading::Step::kWaiting:
      case FileReading::Step::kEnded:
        return true;
    }
  }
}

int Text::LinesAhead(int most) const {
  return CountLines(ahead_lines_, ahead_lines_.First(), most);
}

std::optional<std::uint32_t> Text::FirstLineFeed(std::uint32_t from, std::uint32_t to) {
  std::vector<char> piece(kAheadBytes);
  while (from < to) {
    std::uint32_t done = 0;
    if (ahead_source_->Read(from, piece.data(), std::min(kAheadBytes, to - from), done) !=
        TextSource::Got::kBytes) {
      return std::nullopt;
    }
    if (const void* feed = std::memchr(piece.data(), '\n', done)) {
      return from + static_cast<std::uint32_t>(static_cast<const char*>(feed) - piece.data());
    }
    from += done;
  }
  return std::nullopt;
}

std::optional<std::uint32_t> Text::LineStartBefore(std::uint32_t before) {
  if (before == 0) return std::nullopt;
  // The loader stops at the line start found, so it lies past the loader's place; the
  // byte just before `before` ends the line before it.
  const std::uint32_t floor = loader_.LastOffset();
  std::uint32_t to = before - 1;
  std::uint32_t span = kAheadBytes;
  while (to > floor) {
    const std::uint32_t from = to - std::min(span, to - floor);
    // The first line feed in the stretch: the piece after it is about a stretch long.
    if (const std::optional<std::uint32_t> feed = FirstLineFeed(from, to)) return *feed + 1;
    if (before - from > kFarthestLineStart) return std::nullopt;
    to = from;
    span *= 2;
  }
  // The file's start is a line's.
  if (floor == 0) return 0;
  return std::nullopt;
}

bool Text::ReadBeforeAhead() {
  if (!ahead_ || last_as_bytes_due_) return false;
  if (const std::optional<std::uint32_t> from = LineStartBefore(ahead_from_)) {
    LineList earlier;
    LineSink sink(earlier);
    FileReading reading(*ahead_source_, sink, width_, *from, loader_.LastMode());
    reading.StopAt(ahead_from_);
    if (!ReadThrough(reading)) {
      last_as_bytes_due_ = true;
      return false;
    }
    ahead_lines_.Prepend(earlier);
    ahead_from_ = *from;
    loader_.StopLastAt(*from);
    return true;
  }
  // The loader is close: it reads up to the lines ahead now, and the lists become one.
  if (!loader_.ReadingLast() || ahead_from_ - loader_.LastOffset() > kCatchUpBytes) return false;
  while (ahead_ && StepLoader()) {
  }
  return !ahead_;
}

void Text::Join() {
  lines_.Append(ahead_lines_);
  loader_.TakeOver(std::move(ahead_));
  ahead_source_ = nullptr;
}

std::optional<std::size_t> Text::AnchorNumberAfter(const LineList& list,
                                                   LineList::Mark mark) const {
  if (anchor_ == nullptr || !list.HoldsAfter(*anchor_, mark)) return std::nullopt;
  std::size_t number = 0;
  for (Line line = list.FirstAfter(mark); line && line != *anchor_; line = list.Next(line)) {
    ++number;
  }
  return number;
}

void Text::ReadAgainAsBytes() {
  const LineList::Mark start = loader_.PartStart();
  const std::optional<std::size_t> number = AnchorNumberAfter(lines_, start);
  const bool last = loader_.ReadingLast();
  loader_.ReadAgainAsBytes();
  if (last && ahead_ && ahead_->mode() == FileReading::Mode::kUtf8) ReadAheadAsBytes();
  if (!number) return;
  // The screen stays at the same line of the part, which is read up to it now.
  Line line;
  std::size_t reached = 0;
  for (;;) {
    const Line next = line ? lines_.Next(line) : lines_.FirstAfter(start);
    if (line && reached == *number) break;
    if (next) {
      if (line) ++reached;
      line = next;
    } else if (loader_.PartStart() != start || !StepLoader()) {
      break;
    }
  }
  if (line) *anchor_ = line;
}

void Text::ReadLastAsBytes() {
  loader_.ReadLastAsBytes();
  if (ahead_) ReadAheadAsBytes();
  if (loader_.ReadingLastAsUtf8()) ReadAgainAsBytes();
}

void Text::ReadAheadAsBytes() {
  // The screen keeps its distance from the end.
  std::optional<int> from_end;
  if (anchor_ != nullptr && ahead_lines_.HoldsAfter(*anchor_, LineList::Mark{})) {
    from_end = 0;
    for (Line line = *anchor_; line != ahead_lines_.Last(); line = ahead_lines_.Next(line)) {
      ++*from_end;
    }
  }
  ahead_sink_.CutBackTo(LineList::Mark{});
  ahead_ = std::make_unique<FileReading>(*ahead_source_, ahead_sink_, width_, ahead_from_,
                                         FileReading::Mode::kBytes);
  ReadThrough(*ahead_);
  if (!from_end) return;
  Line line = ahead_lines_.Last();
  for (int i = 0; i < *from_end && ahead_lines_.Previous(line); ++i) {
    line = ahead_lines_.Previous(line);
  }
  if (line) *anchor_ = line;
}

}  // namespace velkore::glidevue
