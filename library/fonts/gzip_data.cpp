#include "gzip_data.h"

#include <zlib.h>

namespace velkore::fonts {
namespace {

// zlib's window bits for a gzip wrapper rather than a zlib one.
constexpr int kGzipWindowBits = 15 + 16;
constexpr std::size_t kChunk = 64 * 1024;

}  // namespace

bool IsGzip(std::span<const std::uint8_t> bytes) {
  return bytes.size() >= 2 && bytes[0] == 0x1F && bytes[1] == 0x8B;
}

namespace {

// How a walk through the stream ended.
enum class InflateEnd { kWhole, kStopped, kCut, kDamaged, kTrailing, kNoMemory };

// Inflates the stream member by member, handing each piece of content to `take`, which
// answers false to stop the walk.
template <typename Take>
InflateEnd Inflate(std::span<const std::uint8_t> bytes, Take take) {
  z_stream stream{};
  if (inflateInit2(&stream, kGzipWindowBits) != Z_OK) return InflateEnd::kNoMemory;
  // The input is at most the readers' kLargestFontInput (foreign_font.h), far below
  // zlib's 32-bit counts.
  stream.next_in = const_cast<Bytef*>(bytes.data());
  stream.avail_in = static_cast<uInt>(bytes.size());
  std::string piece(kChunk, '\0');
  int status = Z_OK;
  bool stopped = false;
  for (;;) {
    while (status == Z_OK && !stopped) {
      stream.next_out = reinterpret_cast<Bytef*>(piece.data());
      stream.avail_out = kChunk;
      status = inflate(&stream, Z_NO_FLUSH);
      stopped = !take(std::string_view(piece).substr(0, kChunk - stream.avail_out));
    }
    // gzip files may hold members one after another (as "cat a.gz b.gz" makes them):
    // their contents follow each other.
    if (stopped || status != Z_STREAM_END || !IsGzip({stream.next_in, stream.avail_in})) break;
    inflateReset(&stream);
    status = Z_OK;
  }
  const uInt left = stream.avail_in;
  inflateEnd(&stream);
  if (stopped) return InflateEnd::kStopped;
  if (status == Z_MEM_ERROR) return InflateEnd::kNoMemory;
  if (status != Z_STREAM_END) return left == 0 ? InflateEnd::kCut : InflateEnd::kDamaged;
  return left == 0 ? InflateEnd::kWhole : InflateEnd::kTrailing;
}

}  // namespace

bool Gunzip(std::span<const std::uint8_t> bytes, std::size_t limit, std::string& out,
            std::string& error) {
  out.clear();
  // The content is measured before it is kept: a small bomb is refused without taking
  // memory, and a real font takes exactly its size.
  std::size_t size = 0;
  InflateEnd end = Inflate(bytes, [&size, limit](std::string_view piece) {
    size += piece.size();
    return size <= limit;
  });
  if (end == InflateEnd::kWhole) {
    out.reserve(size);
    end = Inflate(bytes, [&out](std::string_view piece) {
      out += piece;
      return true;
    });
  }
  switch (end) {
    case InflateEnd::kWhole:
      return true;
    case InflateEnd::kStopped:
      error =
          "The uncompressed file is larger than " + std::to_string(limit / (1024 * 1024)) + " MiB.";
      break;
    case InflateEnd::kCut:
      error = "The compressed file is cut short.";
      break;
    case InflateEnd::kDamaged:
      error = "The compressed file is damaged.";
      break;
    case InflateEnd::kTrailing:
      error = "The compressed file has data after its end.";
      break;
    case InflateEnd::kNoMemory:
      error = "Not enough memory to uncompress the file.";
      break;
  }
  out.clear();
  return false;
}

std::string Gzip(std::string_view bytes) {
  z_stream stream{};
  if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, kGzipWindowBits, 8,
                   Z_DEFAULT_STRATEGY) != Z_OK) {
    return {};
  }
  std::string out(deflateBound(&stream, static_cast<uLong>(bytes.size())), '\0');
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
  stream.avail_in = static_cast<uInt>(bytes.size());
  stream.next_out = reinterpret_cast<Bytef*>(out.data());
  stream.avail_out = static_cast<uInt>(out.size());
  const bool finished = deflate(&stream, Z_FINISH) == Z_STREAM_END;
  out.resize(finished ? stream.total_out : 0);
  deflateEnd(&stream);
  return out;
}

}  // namespace velkore::fonts
