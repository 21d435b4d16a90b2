#include "sixel_encoder.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

namespace velkore::machine {
namespace {

constexpr int kMostColors = 256;
constexpr int kBandHeight = 6;  // pixel rows in one sixel
constexpr char kNoDots = '?';   // the sixel with no pixel set; 3Fh + the six bits

// The colours of a part, numbered as they are first met, in an open-addressing table
// (a linear probe is cheap beside the map's allocations, a full frame has 288,000 pixels).
class Palette {
 public:
  explicit Palette(std::uint32_t mask) : mask_(mask) { slots_.fill(kEmpty); }
  // The colour's number; -1 when it would be the 257th.
  int Number(std::uint32_t rgb) {
    rgb &= mask_;
    if (rgb == last_rgb_) return last_number_;
    std::size_t slot = (rgb * 2654435761u >> 22) & (slots_.size() - 1);
    while (slots_[slot] != kEmpty && colors_[slots_[slot]] != rgb) {
      slot = (slot + 1) & (slots_.size() - 1);
    }
    if (slots_[slot] == kEmpty) {
      if (colors_.size() == kMostColors) return -1;
      slots_[slot] = static_cast<std::uint16_t>(colors_.size());
      colors_.push_back(rgb);
    }
    last_rgb_ = rgb;
    last_number_ = slots_[slot];
    return last_number_;
  }
  const std::vector<std::uint32_t>& Colors() const { return colors_; }

 private:
  static constexpr std::uint16_t kEmpty = 0xFFFF;
  std::uint32_t mask_;
  std::array<std::uint16_t, 1024> slots_{};
  std::vector<std::uint32_t> colors_;
  std::uint32_t last_rgb_ = 0xFFFFFFFF;
  int last_number_ = -1;
};

std::uint32_t RgbAt(const PixelTarget& canvas, int x, int y) {
  const auto pixel = reinterpret_cast<const std::uint32_t*>(
      canvas.pixels + static_cast<std::ptrdiff_t>(y) * canvas.pitch)[x];
  return (pixel >> canvas.red_shift & 0xFF) << 16 | (pixel >> canvas.green_shift & 0xFF) << 8 |
         (pixel >> canvas.blue_shift & 0xFF);
}

// Fewer bits of each component, tried in turn while a part has more than 256 colours;
// the last leaves 64 colours at most.
constexpr std::array<std::uint32_t, 5> kColorMasks = {0xFFFFFF, 0xF8F8F8, 0xF0F0F0, 0xE0E0E0,
                                                      0xC0C0C0};

// The part's pixels as colour numbers, row by row, and the palette they number into;
// false when the colours, cut to `mask`, are more than 256.
bool NumberPixels(const PixelTarget& canvas, PixelRect part, std::uint32_t mask,
                  std::vector<std::uint8_t>& numbers, std::vector<std::uint32_t>& colors) {
  Palette palette(mask);
  numbers.resize(static_cast<std::size_t>(part.width) * part.height);
  std::size_t i = 0;
  for (int y = part.y; y < part.y + part.height; ++y) {
    for (int x = part.x; x < part.x + part.width; ++x) {
      const int number = palette.Number(RgbAt(canvas, x, y));
      if (number < 0) return false;
      numbers[i++] = static_cast<std::uint8_t>(number);
    }
  }
  colors = palette.Colors();
  return true;
}

// A component in the sixel colour space's percent.
std::string Percent(std::uint32_t component) {
  return std::to_string((component * 100 + 127) / 255);
}

// `count` copies of one sixel, counted ("!12~") where that is shorter.
void AppendRun(std::string& out, char sixel, int count) {
  if (count > 3) {
    out += '!';
    out += std::to_string(count);
    out += sixel;
  } else {
    out.append(static_cast<std::size_t>(count), sixel);
  }
}

// One colour's sixels of a band, from the image's left edge: the columns before the
// part as empty sixels, the part's own without the empty ones at its end.
void AppendColorLine(std::string& out, int left, const std::uint8_t* bits, int width) {
  int end = width;
  while (end > 0 && bits[end - 1] == 0) --end;
  AppendRun(out, kNoDots, left);
  for (int x = 0; x < end;) {
    int run = 1;
    while (x + run < end && bits[x + run] == bits[x]) ++run;
    AppendRun(out, static_cast<char>(kNoDots + bits[x]), run);
    x += run;
  }
}

}  // namespace

std::string EncodeSixel(const PixelTarget& canvas, PixelRect part) {
  std::vector<std::uint32_t> colors;
  std::vector<std::uint8_t> numbers;
  for (const std::uint32_t mask : kColorMasks) {
    if (NumberPixels(canvas, part, mask, numbers, colors)) break;
  }
  const int bottom = part.y + part.height;
  // P2 = 1: pixels the image does not set keep what the terminal shows.
  std::string out =
      "\x1bP0;1;0q\"1;1;" + std::to_string(part.x + part.width) + ';' + std::to_string(bottom);
  for (std::size_t i = 0; i < colors.size(); ++i) {
    out += '#' + std::to_string(i) + ";2;" + Percent(colors[i] >> 16) + ';' +
           Percent(colors[i] >> 8 & 0xFF) + ';' + Percent(colors[i] & 0xFF);
  }
  // The bands above the part are empty: a graphics new line each.
  out.append(static_cast<std::size_t>(part.y / kBandHeight), '-');
  // Each colour's six bits per column of the band being written.
  const auto width = static_cast<std::size_t>(part.width);
  std::vector<std::uint8_t> bits(colors.size() * width, 0);
  std::vector<bool> used(colors.size());
  std::vector<int> used_list;
  for (int band = part.y / kBandHeight * kBandHeight; band < bottom; band += kBandHeight) {
    for (int y = std::max(band, part.y); y < std::min(band + kBandHeight, bottom); ++y) {
      const std::uint8_t* row = &numbers[static_cast<std::size_t>(y - part.y) * width];
      const auto bit = static_cast<std::uint8_t>(1 << (y - band));
      for (std::size_t x = 0; x < width; ++x) {
        const std::uint8_t number = row[x];
        if (!used[number]) {
          used[number] = true;
          used_list.push_back(number);
        }
        bits[number * width + x] |= bit;
      }
    }
    for (std::size_t i = 0; i < used_list.size(); ++i) {
      const int number = used_list[i];
      if (i > 0) out += '$';  // back to the band's left edge for the next colour
      out += '#' + std::to_string(number);
      std::uint8_t* line = &bits[static_cast<std::size_t>(number) * width];
      AppendColorLine(out, part.x, line, part.width);
      std::fill_n(line, width, 0);
      used[static_cast<std::size_t>(number)] = false;
    }
    used_list.clear();
    if (band + kBandHeight < bottom) out += '-';  // on to the next band
  }
  out += "\x1b\\";
  return out;
}

}  // namespace velkore::machine
