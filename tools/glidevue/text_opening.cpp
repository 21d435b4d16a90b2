#include "text_opening.h"

#include <algorithm>
#include <cstdint>

#include "dos_services.h"
#include "file_object.h"
#include "gzip_source.h"
#include "machine_services.h"
#include "text_source.h"

namespace velkore::glidevue {
namespace {

constexpr std::uint32_t kLargestOffset = INT32_MAX;

// A file on a disk. Its size when opened is its end (at most DOS's 2 GiB - 1: a larger
// file reads as that much), unless it is followed: then reading goes on past it for as
// long as the file gives bytes. (A DOS handle knows the size it found at opening.)
class DiskSource final : public TextSource {
 public:
  explicit DiskSource(std::unique_ptr<TFile> file) : file_(std::move(file)) {
    const std::int32_t size = file_->FileSize();
    // A size past 2 GiB reads as negative, 4 GiB and more as -1.
    if (file_->LastError() != 0) return;
    end_ = size < 0 ? kLargestOffset : static_cast<std::uint32_t>(size);
  }
  ~DiskSource() override { file_->Close(); }

  Got Read(std::uint32_t offset, char* buffer, std::uint32_t size, std::uint32_t& done) override {
    done = 0;
    const std::uint32_t end = following_ ? kLargestOffset : end_;
    if (offset >= end) return Got::kEnd;
    if (position_ != offset) file_->Seek(static_cast<std::int32_t>(offset));
    file_->BlockRead(buffer, std::min(size, end - offset), done);
    // A read error ends the text where it happened; a followed file may grow later.
    const bool failed = file_->LastError() != 0 || done == 0;
    position_ = failed ? std::nullopt : std::optional(offset + done);
    if (failed) return following_ ? Got::kNothingYet : Got::kEnd;
    end_ = std::max(end_, offset + done);
    return Got::kBytes;
  }
  bool Rereadable() const override { return true; }
  std::optional<std::uint32_t> SeekableSize() const override { return end_; }
  void Follow(bool on) override { following_ = on; }

 private:
  std::unique_ptr<TFile> file_;
  std::uint32_t end_ = 0;
  std::optional<std::uint32_t> position_ = 0;
  bool following_ = false;
};

// A pipe, a FIFO, or a file given on standard input, read on as it arrives; a file
// given that way ends at its size when it was taken, unless it is followed.
class Piped final : public TextSource {
 public:
  explicit Piped(std::unique_ptr<machine::PipedText> pipe)
      : pipe_(std::move(pipe)),
        end_(static_cast<std::uint32_t>(
            pipe_->FileSize() < 0 ? kLargestOffset
                                  : std::min<std::int64_t>(pipe_->FileSize(), kLargestOffset))) {}

  Got Read(std::uint32_t, char* buffer, std::uint32_t size, std::uint32_t& done) override {
    done = 0;
    const std::uint32_t end = following_ ? kLargestOffset : end_;
    if (read_ >= end) return following_ ? Got::kNothingYet : Got::kEnd;
    std::size_t got = 0;
    const machine::PipedText::Got result = pipe_->Read(buffer, std::min(size, end - read_), got);
    done = static_cast<std::uint32_t>(got);
    read_ += done;
    switch (result) {
      case machine::PipedText::Got::kBytes:
        return Got::kBytes;
      case machine::PipedText::Got::kNothingYet:
        return Got::kNothingYet;
      case machine::PipedText::Got::kEnd:
        break;
    }
    return following_ ? Got::kNothingYet : Got::kEnd;
  }
  bool Rereadable() const override { return false; }
  void Follow(bool on) override { following_ = on; }

 private:
  std::unique_ptr<machine::PipedText> pipe_;
  std::uint32_t end_;
  std::uint32_t read_ = 0;
  bool following_ = false;
};

bool NamesGzip(const ShortText& name) {
  const ShortText upper = UpperCase(name);
  return upper.View().ends_with(".GZ");
}

}  // namespace

OpenedText OpenText(const ShortText& name) {
  auto file = std::make_unique<TFile>();
  file->Assign(name);
  // The DOS program opened read and write, which a read-only file refused.
  file->ResetReadOnly();
  if (file->LastError() != 0) return {};
  if (IsCharacterDevice(*file)) {
    file->Close();
    return {nullptr, true};
  }
  std::unique_ptr<TextSource> source;
  if (IsDevice(*file)) {
    // A FIFO is read as it arrives; it is opened again before this handle lets it go, so
    // that what its writer left in it stays.
    if (auto fifo = machine::PipedText::OpenFifo(name.View())) {
      source = std::make_unique<Piped>(std::move(fifo));
    }
    file->Close();
  } else {
    source = std::make_unique<DiskSource>(std::move(file));
  }
  if (source && NamesGzip(name)) source = Gunzipped(std::move(source));
  return {std::move(source)};
}

std::unique_ptr<TextSource> PipedSource(std::unique_ptr<machine::PipedText> pipe) {
  return std::make_unique<Piped>(std::move(pipe));
}

}  // namespace velkore::glidevue
