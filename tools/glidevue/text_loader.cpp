/*
 * Walks the parts in order with one FileReading at a time, all feeding the shared sink. Step
 * begins the next part when none is being read, adding its heading, and passes on the reading's
 * progress. A finished reading is dropped unless it is the last part's, which stays so following
 * can go on. The last part's reading can be stopped where its end was read ahead, and TakeOver
 * then adopts the reading that read those lines.
 */
#include "text_loader.h"

#include "text_opening.h"

namespace velkore::glidevue {
namespace {

constexpr std::int32_t kHeadingNameLength = 70;
constexpr int kHeadingWidth = 78;

}  // namespace

TextLoader::TextLoader(int width, LineSink& sink, std::vector<TextPart> parts)
    : width_(width), sink_(sink), parts_(std::move(parts)) {}

void TextLoader::AddHeading(const ShortText& name) {
  sink_.LookAtTheHeapNext();
  ShortText marked(">");
  AppendCapped(marked, name.Sub(1, kHeadingNameLength));
  marked.Append('<');
  ShortText heading(" ");
  AppendCapped(heading, CenterWith(marked, '=', kHeadingWidth));
  sink_.Add({});
  sink_.Add(heading.View());
  sink_.Add({});
}

std::unique_ptr<FileReading> TextLoader::ReadingOf(TextSource& source, FileReading::Mode mode) {
  auto reading = std::make_unique<FileReading>(source, sink_, width_, 0, mode);
  // Only the last part gets the stop, the offset where lines read ahead begin; an empty stop
  // leaves it unbounded.
  if (current_ + 1 == parts_.size()) reading->StopAt(last_stop_);
  return reading;
}

bool TextLoader::BeginNextPart() {
  while (next_ < parts_.size()) {
    current_ = next_++;
    TextPart& part = parts_[current_];
    // The heading comes also for a file that does not open.
    if (current_ > 0) AddHeading(part.name);
    // Standard input comes with its source; a file is opened here, and a refusal halts loading
    // with its name kept, before any later part.
    if (!part.source && part.opens_by_name) {
      OpenedText opened = OpenText(part.name);
      if (opened.refused) {
        refused_ = part.name;
        return false;
      }
      part.source = std::move(opened.source);
    }
    // A part giving no text leaves only its heading, and the loop tries the next.
    if (!part.source) continue;
    // Taken after the heading, so cutting back to it keeps the heading.
    part_start_ = sink_.lines().End();
    const bool last = current_ + 1 == parts_.size();
    // Only the last part may start byte for byte, once a reading ahead found it not UTF-8.
    reading_ = ReadingOf(*part.source, last ? last_mode_ : FileReading::Mode::kUtf8);
    return true;
  }
  return false;
}

TextLoader::Progress TextLoader::Step() {
  if (refused_) return Progress::kRefused;
  if (!reading_) {
    if (ended_) return Progress::kEnded;
    if (BeginNextPart()) return Progress::kRead;
    if (refused_) return Progress::kRefused;
    ended_ = true;
    return Progress::kEnded;
  }
  switch (reading_->Next()) {
    case FileReading::Step::kRead:
      ended_ = false;  // a followed last part grew
      return Progress::kRead;
    case FileReading::Step::kWaiting:
      return Progress::kWaiting;
    case FileReading::Step::kNotUtf8:
      return Progress::kNotUtf8;
    case FileReading::Step::kEnded:
      break;
  }
  // An earlier part's end still counts as progress: the next Step begins the following part.
  if (!ReadingLast()) {
    reading_.reset();
    return Progress::kRead;
  }
  // Reaching the stop means the lines read ahead follow on; the caller joins them.
  if (last_stop_ && reading_->Offset() >= *last_stop_) return Progress::kAtStop;
  // The last part's reading stays, for a follow to go on with it.
  ended_ = true;
  return Progress::kEnded;
}

void TextLoader::ReadAgainAsBytes() {
  TextSource& source = reading_->source();
  sink_.CutBackTo(part_start_);
  if (ReadingLast()) last_mode_ = FileReading::Mode::kBytes;
  reading_ = ReadingOf(source, FileReading::Mode::kBytes);
}

TextSource* TextLoader::LastSource() {
  if (parts_.empty()) return nullptr;
  TextPart& last = parts_.back();
  // Opened early only before its turn comes; a refused device keeps opens_by_name, so
  // BeginNextPart opens and refuses it in order.
  if (!last.source && last.opens_by_name && next_ < parts_.size()) {
    OpenedText opened = OpenText(last.name);
    // A device is refused when its turn comes, in the order of the parts.
    if (!opened.refused) last.opens_by_name = false;
    last.source = std::move(opened.source);
  }
  return last.source.get();
}

std::uint32_t TextLoader::LastOffset() const {
  return ReadingLast() ? reading_->Offset() : 0;
}

void TextLoader::StopLastAt(std::optional<std::uint32_t> offset) {
  last_stop_ = offset;
  // Kept in last_stop_ as well, so a reading begun later gets it through ReadingOf.
  if (ReadingLast()) reading_->StopAt(offset);
}

void TextLoader::TakeOver(std::unique_ptr<FileReading> reading) {
  // From now on its lines go to the loader's sink with no stop; ended_ stays true until it reads
  // more.
  reading->MoveTo(sink_);
  reading->StopAt(std::nullopt);
  reading_ = std::move(reading);
  last_stop_.reset();
  ended_ = true;
}

}  // namespace velkore::glidevue
