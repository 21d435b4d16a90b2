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

// Lines (rows or columns) stretched from `source` picture lines over `target` window
// lines: window line t shows the picture line under its centre,
// floor((t + 1/2) * source / target).
int PictureLineAt(int t, int source, int target) {
  return static_cast<int>((2 * static_cast<std::int64_t>(t) + 1) * source /
                          (2 * static_cast<std::int64_t>(target)));
}

// The first window line that shows picture line `line` or one after it.
int FirstTargetLine(int line, int source, int target) {
  const std::int64_t numerator = 2 * static_cast<std::int64_t>(line) * target - source;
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

// Target columns [left, right) of one row from a picture row of `source` pixels spread
// over `area` target columns, the picture's left edge at target column `origin`. Each
// picture pixel fills the run of columns that shows it (none when the picture shrinks
// past it).
void WriteRow(const std::uint8_t* rgb, int origin, int source, int area, int left, int right,
              const PixelTarget& target, std::uint32_t* out) {
  for (int x = left, column = PictureLineAt(left - origin, source, area); x < right; ++column) {
    const int end = std::min(origin + FirstTargetLine(column + 1, source, area), right);
    std::fill(out + x, out + end, PixelOf(rgb + column * 3, target));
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
    int left = 0, right = width;
    while (SamePixel(old_row, new_row, left)) ++left;
    while (SamePixel(old_row, new_row, right - 1)) --right;
    if (band.height == 0) {
      band = {left, y, 0, 0};
      band_right = right;
    }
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
  const auto first_column = [&](int column) {
    return area.x + FirstTargetLine(column, picture.width, area.width);
  };
  const auto first_row = [&](int row) {
    return area.y + FirstTargetLine(row, picture.height, area.height);
  };
  const int left = std::max(first_column(part.x), 0);
  const int right = std::min(first_column(part.x + part.width), target.width);
  const int top = std::max(first_row(part.y), 0);
  const int bottom = std::min(first_row(part.y + part.height), target.height);
  if (left >= right || top >= bottom) return {};
  // Target rows showing the same picture row are copies of the first of them.
  int written_row = -1;
  const std::uint32_t* written = nullptr;
  const auto bytes = static_cast<std::size_t>(right - left) * sizeof(std::uint32_t);
  for (int y = top; y < bottom; ++y) {
    const int row = PictureLineAt(y - area.y, picture.height, area.height);
    std::uint32_t* out = TargetRow(target, y);
    if (row == written_row) {
      std::memcpy(out + left, written + left, bytes);
      continue;
    }
    WriteRow(RowOf(picture, row), area.x, picture.width, area.width, left, right, target, out);
    written_row = row;
    written = out;
  }
  return {left, top, right - left, bottom - top};
}

}  // namespace velkore::machine
