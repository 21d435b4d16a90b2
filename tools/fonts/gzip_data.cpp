/*
 * Gzips and gunzips byte buffers with zlib's gzip wrapper. Gunzip inflates into a string in 64 KiB
 * rounds up to a caller's size limit, goes on through gzip members that follow one another, and
 * turns each way of failing into a message. Gzip compresses in a single deflate call into a buffer
 * sized by deflateBound. IsGzip tests the two leading magic bytes and also tells Gunzip whether
 * another member follows.
 */
#include "gzip_data.h"

#include <zlib.h>

namespace velkore::fonts {
namespace {

// zlib's window bits for a gzip wrapper rather than a zlib one.
constexpr int kGzipWindowBits = 15 + 16;
// How much the output grows before each inflate call, so a large file takes many rounds.
constexpr std::size_t kChunk = 64 * 1024;

}  // namespace

bool IsGzip(std::span<const std::uint8_t> bytes) {
  return bytes.size() >= 2 && bytes[0] == 0x1F && bytes[1] == 0x8B;
}

bool Gunzip(std::span<const std::uint8_t> bytes, std::size_t limit, std::string& out,
            std::string& error) {
  out.clear();
  z_stream stream{};
  if (inflateInit2(&stream, kGzipWindowBits) != Z_OK) {
    error = "Not enough memory to uncompress the file.";
    return false;
  }
  // The input is at most what ToolFile reads, far below zlib's 32-bit counts.
  stream.next_in = const_cast<Bytef*>(bytes.data());
  stream.avail_in = static_cast<uInt>(bytes.size());
  int status = Z_OK;
  for (;;) {
    // Leaves only once the output is past the limit, so it can reach the limit plus one chunk.
    // With a limit of 1 MiB and exactly 1 MiB written, one more round runs, and any byte past 1
    // MiB is caught below.
    while (status == Z_OK && out.size() <= limit) {
      const std::size_t done = out.size();
      out.resize(done + kChunk);
      stream.next_out = reinterpret_cast<Bytef*>(out.data() + done);
      stream.avail_out = kChunk;
      status = inflate(&stream, Z_NO_FLUSH);
      // avail_out is what inflate left unwritten, so this trims the string to the bytes it
      // produced.
      out.resize(done + kChunk - stream.avail_out);
    }
    // gzip files may hold members one after another (as "cat a.gz b.gz" makes them):
    // their contents follow each other.
    if (status != Z_STREAM_END || !IsGzip({stream.next_in, stream.avail_in})) break;
    // Starts a fresh member on the same stream, and the reset status lets the inner loop run
    // again.
    inflateReset(&stream);
    status = Z_OK;
  }
  // Read before inflateEnd: when inflate stopped early, no input left means the file is cut short
  // and input left means it is damaged.
  const uInt left = stream.avail_in;
  inflateEnd(&stream);
  // The size check comes first, so an oversized file reports its size even though inflate stopped
  // before the stream's end.
  if (out.size() > limit) {
    error =
        "The uncompressed file is larger than " + std::to_string(limit / (1024 * 1024)) + " MiB.";
  } else if (status != Z_STREAM_END) {
    error = left == 0 ? "The compressed file is cut short." : "The compressed file is damaged.";
  } else if (left != 0) {
    error = "The compressed file has data after its end.";
  } else {
    return true;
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
  // deflateBound is the most output a single Z_FINISH call can need, so one call is enough.
  std::string out(deflateBound(&stream, static_cast<uLong>(bytes.size())), '\0');
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
  stream.avail_in = static_cast<uInt>(bytes.size());
  stream.next_out = reinterpret_cast<Bytef*>(out.data());
  stream.avail_out = static_cast<uInt>(out.size());
  const bool finished = deflate(&stream, Z_FINISH) == Z_STREAM_END;
  // A failed deflate gives an empty string, just as a failed init does.
  out.resize(finished ? stream.total_out : 0);
  deflateEnd(&stream);
  return out;
}

}  // namespace velkore::fonts
