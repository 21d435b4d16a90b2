#include "gzip_source.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace velkore::glidevue {
namespace {

// zlib's window bits for a gzip wrapper rather than a zlib one.
constexpr int kGzipWindowBits = 15 + 16;
constexpr std::uint32_t kInputBytes = 64 * 1024;
constexpr unsigned char kMagic[] = {0x1F, 0x8B};

class GzipSource final : public TextSource {
 public:
  explicit GzipSource(std::unique_ptr<TextSource> compressed)
      : compressed_(std::move(compressed)), input_(kInputBytes) {
    stream_.next_in = input_.data();
    // Without the memory for zlib's state the text is empty; inflateEnd and inflateReset
    // take a stream that never started.
    if (inflateInit2(&stream_, kGzipWindowBits) != Z_OK) kind_ = Kind::kEnded;
  }
  ~GzipSource() override { inflateEnd(&stream_); }

  Got Read(std::uint32_t offset, char* buffer, std::uint32_t size, std::uint32_t& done) override;
  bool Rereadable() const override { return compressed_->Rereadable(); }
  void Follow(bool on) override { compressed_->Follow(on); }

 private:
  // What the next bytes are: at the start a gzip stream or a plain file, after a member
  // another member or the end.
  enum class Kind { kAtStart, kBetweenMembers, kGzip, kPlain, kEnded };

  std::uint32_t Buffered() const { return stream_.avail_in; }
  // More compressed bytes behind those buffered.
  Got Fill();
  // Decides what follows from the next two bytes; false while they have not come.
  bool Decide(Got& got);
  Got Inflate(char* buffer, std::uint32_t size, std::uint32_t& done);
  Got ReadPlain(char* buffer, std::uint32_t size, std::uint32_t& done);
  void Restart();

  std::unique_ptr<TextSource> compressed_;
  std::vector<unsigned char> input_;
  z_stream stream_{};
  Kind kind_ = Kind::kAtStart;
  std::uint32_t compressed_read_ = 0;  // the compressed source's offset for the next read
  std::uint32_t produced_ = 0;
};

TextSource::Got GzipSource::Fill() {
  // What is left moves to the front; the rest of the buffer takes what comes.
  std::memmove(input_.data(), stream_.next_in, Buffered());
  stream_.next_in = input_.data();
  std::uint32_t done = 0;
  const Got got =
      compressed_->Read(compressed_read_, reinterpret_cast<char*>(input_.data()) + Buffered(),
                        kInputBytes - Buffered(), done);
  compressed_read_ += done;
  stream_.avail_in += done;
  return got;
}

bool GzipSource::Decide(Got& got) {
  while (Buffered() < sizeof kMagic) {
    got = Fill();
    if (got != Got::kBytes) break;
  }
  const bool magic =
      Buffered() >= sizeof kMagic && std::memcmp(stream_.next_in, kMagic, sizeof kMagic) == 0;
  if (kind_ == Kind::kAtStart) {
    // Fewer than two bytes in a file that has ended are a plain text too.
    if (!magic && got == Got::kNothingYet && Buffered() < sizeof kMagic) return false;
    kind_ = magic ? Kind::kGzip : Kind::kPlain;
    return true;
  }
  if (magic) {
    inflateReset(&stream_);
    kind_ = Kind::kGzip;
    return true;
  }
  // Another member may yet be written to a followed file; anything else ends the text.
  if (Buffered() == 0) return false;
  kind_ = Kind::kEnded;
  return true;
}

TextSource::Got GzipSource::ReadPlain(char* buffer, std::uint32_t size, std::uint32_t& done) {
  if (Buffered() > 0) {
    done = std::min(size, Buffered());
    std::memcpy(buffer, stream_.next_in, done);
    stream_.next_in += done;
    stream_.avail_in -= done;
    return Got::kBytes;
  }
  const Got got = compressed_->Read(compressed_read_, buffer, size, done);
  compressed_read_ += done;
  return got;
}

TextSource::Got GzipSource::Inflate(char* buffer, std::uint32_t size, std::uint32_t& done) {
  Got got = Got::kBytes;
  for (;;) {
    if (Buffered() == 0) {
      got = Fill();
      if (Buffered() == 0) return got == Got::kBytes ? Got::kNothingYet : got;
    }
    stream_.next_out = reinterpret_cast<Bytef*>(buffer);
    stream_.avail_out = size;
    const int status = inflate(&stream_, Z_NO_FLUSH);
    done = size - stream_.avail_out;
    if (status == Z_STREAM_END) {
      kind_ = Kind::kBetweenMembers;
    } else if (status != Z_OK && status != Z_BUF_ERROR) {
      kind_ = Kind::kEnded;  // damaged: the text ends where it breaks
    }
    if (done > 0 || kind_ != Kind::kGzip) return done > 0 ? Got::kBytes : Got::kEnd;
    // zlib took all that was buffered without giving anything: it needs more.
  }
}

TextSource::Got GzipSource::Read(std::uint32_t offset, char* buffer, std::uint32_t size,
                                 std::uint32_t& done) {
  done = 0;
  if (offset == 0 && produced_ > 0) Restart();
  Got got = Got::kBytes;
  for (;;) {
    switch (kind_) {
      case Kind::kAtStart:
      case Kind::kBetweenMembers:
        if (!Decide(got)) return got == Got::kBytes ? Got::kNothingYet : got;
        continue;
      case Kind::kPlain:
        got = ReadPlain(buffer, size, done);
        break;
      case Kind::kGzip:
        got = Inflate(buffer, size, done);
        if (done == 0 && kind_ != Kind::kGzip) continue;
        break;
      case Kind::kEnded:
        return Got::kEnd;
    }
    produced_ += done;
    return got;
  }
}

void GzipSource::Restart() {
  compressed_read_ = 0;
  produced_ = 0;
  stream_.next_in = input_.data();
  stream_.avail_in = 0;
  if (inflateReset(&stream_) == Z_OK) kind_ = Kind::kAtStart;
}

}  // namespace

std::unique_ptr<TextSource> Gunzipped(std::unique_ptr<TextSource> compressed) {
  return std::make_unique<GzipSource>(std::move(compressed));
}

}  // namespace velkore::glidevue
