/*
 * Reads text from a TextSource in 64 KiB pieces, turns UTF-8 into code page 437 unless it is
 * reading plain bytes, and flows the result into lines on a LineSink. Utf8ToCp437 holds a
 * character split across pieces in cut_ and drops a leading byte order mark. FileReading::Next
 * drives each read. When the source has nothing yet, it finishes the flow so the last partial line
 * shows, first saving the flow so GoOn can undo that once more bytes come. LineSink appends lines
 * and checks free memory only after the heap has changed.
 */
#include "file_reading.h"

#include <algorithm>
#include <cstring>

#include "cp437.h"
#include "exit_chain.h"
#include "object.h"
#include "utf8_decoder.h"

namespace velkore::glidevue {
namespace {

constexpr std::uint32_t kReadBytes = 64 * 1024;
// Free memory required before appending, checked once per heap change.
constexpr std::int32_t kFreeBytesPerLine = 1024;
constexpr char32_t kByteOrderMark = 0xFEFF;

}  // namespace

bool Utf8ToCp437::PassesUnchanged(std::string_view bytes) const {
  // A held partial character or a possible byte order mark needs the full decoder.
  if (!cut_.empty() || at_start_) return false;
  // The top bits of all bytes gathered, sixteen at a time into two words: with one word
  // each step would wait for the one before, and this look goes over every byte of the
  // file before it is flowed.
  std::uint64_t seen_low = 0;
  std::uint64_t seen_high = 0;
  std::size_t at = 0;
  for (; at + 16 <= bytes.size(); at += 16) {
    std::uint64_t low;
    std::uint64_t high;
    std::memcpy(&low, bytes.data() + at, 8);
    std::memcpy(&high, bytes.data() + at + 8, 8);
    seen_low |= low;
    seen_high |= high;
  }
  // The last bytes of fewer than 16 are folded into the low word one at a time, since only the top
  // bits matter.
  for (; at < bytes.size(); ++at) seen_low |= static_cast<std::uint8_t>(bytes[at]);
  // Any byte of 80h or more sets a top bit of its lane, so one such byte anywhere makes the piece
  // need decoding.
  return ((seen_low | seen_high) & 0x8080808080808080) == 0;
}

void Utf8ToCp437::Put(char32_t c, std::string& out) {
  // The mark is dropped only as the very first character; any first character ends the start.
  const bool mark = at_start_ && c == kByteOrderMark;
  at_start_ = false;
  if (mark) return;
  const int code = machine::Cp437CodeOf(c);
  // Characters with no code page 437 code become '?'.
  out += code < 0 ? '?' : static_cast<char>(code);
}

// On failure, out keeps what was decoded before the bad bytes, and raw gets the bytes from the
// failing character on.
bool Utf8ToCp437::Decode(std::string_view bytes, std::string& out, std::string* raw) {
  const auto fail = [&](std::string_view from) {
    if (raw != nullptr) *raw = std::string(from);
    return false;
  };
  std::size_t i = 0;
  // The character the last piece cut off takes this one's first bytes.
  while (!cut_.empty() && i < bytes.size()) {
    // Adds one byte at a time until the held character completes or proves invalid; a piece that
    // runs out first leaves it held.
    cut_ += bytes[i++];
    const machine::Utf8Step step = machine::DecodeUtf8Prefix(cut_);
    if (step.status == machine::Utf8Status::kInvalid) {
      // raw begins with the held bytes, then the rest of this piece.
      return fail(TakeCut() + std::string(bytes.substr(i)));
    }
    if (step.status == machine::Utf8Status::kComplete) {
      Put(step.code_point, out);
      cut_.clear();
    }
  }
  while (i < bytes.size()) {
    // At the start, even ASCII goes through the decoder, so a first character that is the mark
    // gets checked.
    if (!at_start_) {
      // A run of ASCII is itself.
      const std::size_t run = i;
      while (i < bytes.size() && static_cast<std::uint8_t>(bytes[i]) < 0x80) ++i;
      out.append(bytes.substr(run, i - run));
      if (i == bytes.size()) break;
    }
    const machine::Utf8Step step = machine::DecodeUtf8Prefix(bytes.substr(i));
    if (step.status == machine::Utf8Status::kInvalid) return fail(bytes.substr(i));
    if (step.status == machine::Utf8Status::kIncomplete) {
      cut_.assign(bytes.substr(i));  // the next piece brings the rest
      break;
    }
    Put(step.code_point, out);
    i += step.length;
  }
  return true;
}

void LineSink::Add(std::string_view text) {
  // The memory check runs only when the heap changed since the last one, so most appends skip it.
  if (room_seen_at_ != lines_.HeapChanges()) {
    if (!MemoryAvailable(kFreeBytesPerLine)) Halt(kExitOutOfMemory);
    room_seen_at_ = lines_.HeapChanges();
  }
  if (!lines_.Append(text)) Halt(kExitOutOfMemory);
}

void LineSink::CutBackTo(LineList::Mark mark) {
  // Tested before the cut, since afterwards the anchor would name a removed line; it then moves to
  // the new last line.
  const bool anchor_cut = anchor_ != nullptr && lines_.HoldsAfter(*anchor_, mark);
  lines_.CutBackTo(mark);
  if (anchor_cut) *anchor_ = lines_.Last();
  ++cuts_;
}

// Only reading from offset 0 can meet a byte order mark.
FileReading::FileReading(TextSource& source, LineSink& sink, int width, std::uint32_t from,
                         Mode mode)
    : source_(source),
      sink_(&sink),
      offset_(from),
      mode_(mode),
      decoder_(from == 0),
      flow_(width, [this](std::string_view line) { sink_->Add(line); }),
      buffer_(kReadBytes) {
  sink.LookAtTheHeapNext();
}

FileReading::Step FileReading::Next() {
  if (stop_ && offset_ >= *stop_) return Step::kEnded;
  // Never reads past stop_.
  const std::uint32_t wanted = stop_ ? std::min(kReadBytes, *stop_ - offset_) : kReadBytes;
  std::uint32_t done = 0;
  switch (source_.Read(offset_, buffer_.data(), wanted, done)) {
    case TextSource::Got::kBytes:
      // Undoes a shown partial line before new text continues it.
      GoOn();
      offset_ += done;
      // kNotUtf8 comes only from a rereadable source; otherwise Take switches to bytes.
      return Take({buffer_.data(), done}) ? Step::kRead : Step::kNotUtf8;
    case TextSource::Got::kNothingYet:
      ShowWhole();
      return Step::kWaiting;
    case TextSource::Got::kEnd:
      break;
  }
  if (mode_ == Mode::kUtf8 && !decoder_.AtCharacterEnd()) {
    // The text ends inside a character.
    if (source_.Rereadable()) return Step::kNotUtf8;
    GoOn();
    // Otherwise the held bytes are flowed as they are.
    mode_ = Mode::kBytes;
    flow_.Add(decoder_.TakeCut());
  }
  ShowWhole();
  return Step::kEnded;
}

bool FileReading::Take(std::string_view bytes) {
  // A piece with no byte of 80h or more is flowed without decoding.
  if (mode_ == Mode::kBytes || decoder_.PassesUnchanged(bytes)) {
    flow_.Add(bytes);
    return true;
  }
  decoded_.clear();
  std::string raw;
  if (decoder_.Decode(bytes, decoded_, &raw)) {
    flow_.Add(decoded_);
    return true;
  }
  // Text already flowed can't be taken back, so a source that can't be read again switches to raw
  // bytes.
  if (source_.Rereadable()) return false;
  // What came before is gone: the pipe goes on byte for byte from the byte that failed.
  mode_ = Mode::kBytes;
  flow_.Add(decoded_);
  flow_.Add(raw);
  return true;
}

void FileReading::ShowWhole() {
  // Already finished: nothing new came since.
  if (before_whole_) return;
  // Records where the finished lines start and a copy of the unfinished flow, so GoOn can restore
  // both.
  whole_from_ = sink_->lines().End();
  before_whole_.emplace(flow_);
  flow_.Finish();
}

void FileReading::GoOn() {
  if (!before_whole_) return;
  // Removes the lines that Finish produced, and the restored flow carries the partial line on.
  if (sink_->lines().End() != whole_from_) sink_->CutBackTo(whole_from_);
  flow_ = std::move(*before_whole_);
  before_whole_.reset();
}

}  // namespace velkore::glidevue
