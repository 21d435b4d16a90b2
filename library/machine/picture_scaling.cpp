/*
 * Scales an RGB picture into a window of 32-bit pixels and redraws only the parts that changed.
 * CentredArea fits the picture by a whole factor and centres it. ChangedAreas turns two same-size
 * pictures into bands of changed rows. DrawScaled writes one band, repeating each dot by the
 * factor across and picking rows by centre sampling down, and returns the window rectangle it
 * wrote, clipped to the target.
 */
#include "picture_scaling.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace velkore::machine {
namespace {

const std::uint8_t* RowOf(const Picture& picture, int y) {
  return picture.rgb.data() + static_cast<std::size_t>(y) * picture.width * 3;
}

bool SamePixel(const std::uint8_t* a, const std::uint8_t* b, int x) {
  return std::memcmp(a + x * 3, b + x * 3, 3) == 0;
}

// Rows stretched from `source` picture rows over `target` window rows: window row t
// shows the picture row under its centre, floor((t + 1/2) * source / target).
int PictureRowAt(int t, int source, int target) {
  // The arithmetic is 64-bit so that (2t + 1) * source cannot overflow. Example: 400 picture rows
  // over 600 window rows, t = 0, 1, 2, 3 give picture rows 0, 1, 1, 2.
  return static_cast<int>((2 * static_cast<std::int64_t>(t) + 1) * source /
                          (2 * static_cast<std::int64_t>(target)));
}

// The first window row that shows picture row `row` or one below it.
int FirstTargetRow(int row, int source, int target) {
  // Finds the smallest t with (2t + 1) * source >= 2 * row * target by rounded-up division, and
  // gives 0 for row 0. Example: row 1, 400 rows over 600: (800 + 799) / 800 = 1.
  const std::int64_t numerator = 2 * static_cast<std::int64_t>(row) * target - source;
  if (numerator <= 0) return 0;
  return static_cast<int>((numerator + 2 * source - 1) / (2 * source));
}

std::uint32_t PixelOf(const std::uint8_t* rgb, const PixelTarget& target) {
  return static_cast<std::uint32_t>(rgb[0]) << target.red_shift |
         static_cast<std::uint32_t>(rgb[1]) << target.green_shift |
         static_cast<std::uint32_t>(rgb[2]) << target.blue_shift | target.opaque;
}

std::uint32_t* TargetRow(const PixelTarget& target, int y) {
  return reinterpret_cast<std::uint32_t*>(target.pixels +
                                          static_cast<std::ptrdiff_t>(y) * target.pitch);
}

// Target columns [left, right) of one row from a picture row whose pixels are `factor`
// columns wide, the picture's left edge at target column `origin`.
void WriteRow(const std::uint8_t* rgb, int origin, int factor, int left, int right,
              const PixelTarget& target, std::uint32_t* out) {
  // Finds the picture column under `left` and how many target columns it still covers there.
  // Example: factor 3, origin 10 and left 14 give column 1 for columns 14 and 15, then full runs
  // of 3.
  int column = (left - origin) / factor;
  int repeat = factor - (left - origin) % factor;
  for (int x = left; x < right; ++column, repeat = factor) {
    const std::uint32_t pixel = PixelOf(rgb + column * 3, target);
    const int end = std::min(x + repeat, right);
    std::fill(out + x, out + end, pixel);
    x = end;
  }
}

}  // namespace

PixelRect CentredArea(int window_width, int window_height, int native_width, int native_height) {
  const int factor =
      std::max(1, std::min(window_width / native_width, window_height / native_height));
  const int width = native_width * factor, height = native_height * factor;
  return {(window_width - width) / 2, (window_height - height) / 2, width, height};
}

std::vector<PixelRect> ChangedAreas(const Picture& before, const Picture& after) {
  std::vector<PixelRect> areas;
  const int width = after.width;
  const auto row_bytes = static_cast<std::size_t>(width) * 3;
  PixelRect band;  // the band being gathered; empty (height 0) between bands
  int band_right = 0;
  for (int y = 0; y < after.height; ++y) {
    const std::uint8_t* old_row = RowOf(before, y);
    const std::uint8_t* new_row = RowOf(after, y);
    if (std::memcmp(old_row, new_row, row_bytes) == 0) {
      if (band.height > 0) areas.push_back(std::exchange(band, PixelRect{}));
      continue;
    }
    // These rows differ, so both scans stop at a differing pixel: left ends on the first one,
    // right just past the last one.
    int left = 0, right = width;
    while (SamePixel(old_row, new_row, left)) ++left;
    while (SamePixel(old_row, new_row, right - 1)) --right;
    if (band.height == 0) {
      band = {left, y, 0, 0};
      band_right = right;
    }
    // A band is a run of consecutive differing rows, as wide as the union of their changed
    // columns.
    band.x = std::min(band.x, left);
    band_right = std::max(band_right, right);
    band.width = band_right - band.x;
    ++band.height;
  }
  if (band.height > 0) areas.push_back(band);
  return areas;
}

void ClearTarget(const PixelTarget& target) {
  for (int y = 0; y < target.height; ++y) {
    std::fill_n(TargetRow(target, y), target.width, target.opaque);
  }
}

PixelRect DrawScaled(const Picture& picture, PixelRect part, PixelRect area,
                     const PixelTarget& target) {
  // Across, a whole factor comes from the area's width; down, the area's own height is used, which
  // need not be a multiple of the picture's height.
  const int factor = area.width / picture.width;
  const int left = std::max(area.x + part.x * factor, 0);
  const int right = std::min(area.x + (part.x + part.width) * factor, target.width);
  const int top = std::max(area.y + FirstTargetRow(part.y, picture.height, area.height), 0);
  const int bottom = std::min(
      area.y + FirstTargetRow(part.y + part.height, picture.height, area.height), target.height);
  if (left >= right || top >= bottom) return {};
  // Target rows showing the same picture row are copies of the first of them.
  int written_row = -1;
  const std::uint32_t* written = nullptr;
  const auto bytes = static_cast<std::size_t>(right - left) * sizeof(std::uint32_t);
  for (int y = top; y < bottom; ++y) {
    const int row = PictureRowAt(y - area.y, picture.height, area.height);
    std::uint32_t* out = TargetRow(target, y);
    if (row == written_row) {
      std::memcpy(out + left, written + left, bytes);
      continue;
    }
    WriteRow(RowOf(picture, row), area.x, factor, left, right, target, out);
    written_row = row;
    written = out;
  }
  return {left, top, right - left, bottom - top};
}

}  // namespace velkore::machine
