#include "kitty_encoder.h"

#include <zlib.h>

#include <cstdint>
#include <new>
#include <string_view>
#include <vector>


namespace velkore::machine {
namespace {

// The protocol takes at most 4096 bytes of base64 in one escape sequence.
constexpr std::size_t kChunk = 4096;

std::string Base64(const std::vector<std::uint8_t>& bytes) {
  static constexpr char kDigits[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string text;
  text.reserve((bytes.size() + 2) / 3 * 4);
  for (std::size_t i = 0; i < bytes.size(); i += 3) {
    const std::size_t left = bytes.size() - i;
    const std::uint32_t group = static_cast<std::uint32_t>(bytes[i]) << 16 |
                                (left > 1 ? static_cast<std::uint32_t>(bytes[i + 1]) << 8 : 0) |
                                (left > 2 ? bytes[i + 2] : 0);
    text += kDigits[group >> 18 & 63];
    text += kDigits[group >> 12 & 63];
    text += left > 1 ? kDigits[group >> 6 & 63] : '=';
    text += left > 2 ? kDigits[group & 63] : '=';
  }
  return text;
}

std::vector<std::uint8_t> RgbOf(const PixelTarget& canvas, PixelRect part) {
  std::vector<std::uint8_t> rgb;
  rgb.reserve(static_cast<std::size_t>(part.width) * part.height * 3);
  for (int y = part.y; y < part.y + part.height; ++y) {
    const auto* row = reinterpret_cast<const std::uint32_t*>(
        canvas.pixels + static_cast<std::ptrdiff_t>(y) * canvas.pitch);
    for (int x = part.x; x < part.x + part.width; ++x) {
      rgb.insert(rgb.end(), {static_cast<std::uint8_t>(row[x] >> canvas.red_shift),
                             static_cast<std::uint8_t>(row[x] >> canvas.green_shift),
                             static_cast<std::uint8_t>(row[x] >> canvas.blue_shift)});
    }
  }
  return rgb;
}

// Level 1: a screen of few colours shrinks nearly as far as at the best level, in a
// fraction of the time.
std::vector<std::uint8_t> Deflate(const std::vector<std::uint8_t>& bytes) {
  uLongf size = compressBound(static_cast<uLong>(bytes.size()));
  std::vector<std::uint8_t> packed(size);
  // With room for the worst case, only memory can run out: that ends the program as a
  // refused allocation does, through the handler operator new would call.
  if (compress2(packed.data(), &size, bytes.data(), static_cast<uLong>(bytes.size()), 1) != Z_OK) {
    if (const std::new_handler out_of_memory = std::get_new_handler()) out_of_memory();
    throw std::bad_alloc();
  }
  packed.resize(size);
  return packed;
}

std::string Apc(const std::string& keys, std::string_view payload = {}) {
  std::string text = "\x1b_G" + keys;
  if (!payload.empty()) {
    text += ';';
    text += payload;
  }
  return text + "\x1b\\";
}

}  // namespace

std::string EncodeKitty(const PixelTarget& canvas, PixelRect part, int image_id, int cell_width,
                        int cell_height) {
  const std::string data = Base64(Deflate(RgbOf(canvas, part)));
  std::string out = "\x1b[" + std::to_string(part.y / cell_height + 1) + ';' +
                    std::to_string(part.x / cell_width + 1) + 'H';
  // C=1 keeps the cursor where it is, q=2 asks for no answer.
  const std::string keys = "a=T,f=24,o=z,s=" + std::to_string(part.width) +
                           ",v=" + std::to_string(part.height) + ",i=" + std::to_string(image_id) +
                           ",X=" + std::to_string(part.x % cell_width) +
                           ",Y=" + std::to_string(part.y % cell_height) + ",C=1,q=2";
  for (std::size_t at = 0; at < data.size(); at += kChunk) {
    const bool last = at + kChunk >= data.size();
    const std::string more = last ? "m=0" : "m=1";
    out += Apc(at == 0 ? keys + ',' + more : more, std::string_view(data).substr(at, kChunk));
  }
  return out;
}

std::string KittyDelete(int image_id) {
  return Apc("a=d,d=I,q=2,i=" + std::to_string(image_id));
}

std::string KittyDeleteAll() {
  return Apc("a=d,d=A,q=2");
}

}  // namespace velkore::machine
