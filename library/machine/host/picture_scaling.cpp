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
// picture pixel fills the run of columns that shows it.
void WriteRow(const std::uint8_t* rgb, int origin, int source, int area, int left, int right,
              const PixelTarget& target, std::uint32_t* out) {
  for (int x = left, column = PictureLineAt(left - origin, source, area); x < right; ++column) {
    const int end = std::min(origin + FirstTargetLine(column + 1, source, area), right);
    std::fill(out + x, out + end, PixelOf(rgb + column * 3, target));
    x = end;
  }
}

// One axis of the picture's place: `source` picture lines (rows or columns) over `target`
// lines of the area. Enlarged or kept, an area line shows the picture line under its
// centre; shrunk, it shows the average of the picture lines its span covers, each by the
// length it covers, so that no picture line is lost, however thin.
struct Axis {
  int source, target;

  bool Shrinks() const { return target < source; }
  // The first area line that picture lines from `line` on show in. Shrunk, area line t
  // spans [t * source, (t + 1) * source) and picture line i [i * target, (i + 1) * target),
  // both in 1 / (source * target) of the picture.
  int Begin(int line) const {
    if (!Shrinks()) return FirstTargetLine(line, source, target);
    return static_cast<int>(static_cast<std::int64_t>(line) * target / source);
  }
  // The area line after the last that picture lines before `line` show in.
  int End(int line) const {
    if (!Shrinks()) return FirstTargetLine(line, source, target);
    return static_cast<int>((static_cast<std::int64_t>(line) * target + source - 1) / source);
  }
  // The picture lines area line `t` shows, from the first, each with its weight; the
  // weights add up to `source`.
  struct Taps {
    int first = 0;
    std::vector<std::uint32_t> weights;
  };
  Taps TapsOf(int t) const {
    if (!Shrinks()) return {PictureLineAt(t, source, target), {static_cast<std::uint32_t>(source)}};
    const std::int64_t from = static_cast<std::int64_t>(t) * source, to = from + source;
    Taps taps{static_cast<int>(from / target), {}};
    for (std::int64_t i = taps.first; i * target < to; ++i) {
      taps.weights.push_back(
          static_cast<std::uint32_t>(std::min((i + 1) * target, to) - std::max(i * target, from)));
    }
    return taps;
  }
};

// Target pixels [left, right) x [top, bottom) repeated from the picture pixel under each
// one's centre: the window's whole factors and any enlargement. Target rows showing the
// same picture row are copies of the first of them.
void DrawNearest(const Picture& picture, PixelRect area, PixelRect drawn,
                 const PixelTarget& target) {
  const int left = drawn.x, right = drawn.x + drawn.width;
  int written_row = -1;
  const std::uint32_t* written = nullptr;
  const auto bytes = static_cast<std::size_t>(drawn.width) * sizeof(std::uint32_t);
  for (int y = drawn.y; y < drawn.y + drawn.height; ++y) {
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
}

// The same target pixels where the picture shrinks along an axis: each the weighted
// average of the picture pixels it covers (Axis), rounded. The picture rows needed are
// first averaged across into each target column, then down into each target row.
void DrawAveraged(const Picture& picture, PixelRect area, PixelRect drawn,
                  const PixelTarget& target) {
  const Axis columns{picture.width, area.width}, rows{picture.height, area.height};
  std::vector<Axis::Taps> column_taps, row_taps;
  for (int x = drawn.x; x < drawn.x + drawn.width; ++x) {
    column_taps.push_back(columns.TapsOf(x - area.x));
  }
  for (int y = drawn.y; y < drawn.y + drawn.height; ++y)
    row_taps.push_back(rows.TapsOf(y - area.y));
  const int first_row = row_taps.front().first;
  const int end_row = row_taps.back().first + static_cast<int>(row_taps.back().weights.size());
  const auto width = static_cast<std::size_t>(drawn.width);
  // Per picture row and target column, each component's weighted sum (at most 255 x the
  // picture's width).
  std::vector<std::uint32_t> across(static_cast<std::size_t>(end_row - first_row) * width * 3);
  for (int row = first_row; row < end_row; ++row) {
    const std::uint8_t* rgb = RowOf(picture, row);
    std::uint32_t* sums = &across[static_cast<std::size_t>(row - first_row) * width * 3];
    for (std::size_t i = 0; i < width; ++i) {
      const Axis::Taps& taps = column_taps[i];
      for (std::size_t k = 0; k < taps.weights.size(); ++k) {
        const std::uint8_t* pixel = rgb + (static_cast<std::size_t>(taps.first) + k) * 3;
        for (int c = 0; c < 3; ++c) sums[i * 3 + c] += taps.weights[k] * pixel[c];
      }
    }
  }
  const auto total = static_cast<std::uint64_t>(picture.width) * picture.height;
  for (std::size_t j = 0; j < row_taps.size(); ++j) {
    const Axis::Taps& taps = row_taps[j];
    std::uint32_t* out = TargetRow(target, drawn.y + static_cast<int>(j)) + drawn.x;
    for (std::size_t i = 0; i < width; ++i) {
      std::uint64_t sum[3] = {};
      for (std::size_t k = 0; k < taps.weights.size(); ++k) {
        const std::uint32_t* across_row =
            &across[(static_cast<std::size_t>(taps.first - first_row) + k) * width * 3];
        for (int c = 0; c < 3; ++c)
          sum[c] += std::uint64_t{taps.weights[k]} * across_row[i * 3 + c];
      }
      std::uint8_t rgb[3];
      for (int c = 0; c < 3; ++c) rgb[c] = static_cast<std::uint8_t>((sum[c] + total / 2) / total);
      out[i] = PixelOf(rgb, target);
    }
  }
}

}  // namespace

PixelRect CentredArea(int window_width, int window_height, int native_width, int native_height) {
  const int factor = std::min(window_width / native_width, window_height / native_height);
  int width = native_width * factor, height = native_height * factor;
  if (factor < 1) {
    // A window smaller than the picture would cut off its edges, where programs have
    // their titles and Exit buttons: it is shrunk whole instead, keeping its shape.
    const double scale = std::min(static_cast<double>(window_width) / native_width,
                                  static_cast<double>(window_height) / native_height);
    width = std::max(1, static_cast<int>(native_width * scale));
    height = std::max(1, static_cast<int>(native_height * scale));
  }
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
  const Axis columns{picture.width, area.width}, rows{picture.height, area.height};
  const int left = std::max(area.x + columns.Begin(part.x), 0);
  const int right = std::min(area.x + columns.End(part.x + part.width), target.width);
  const int top = std::max(area.y + rows.Begin(part.y), 0);
  const int bottom = std::min(area.y + rows.End(part.y + part.height), target.height);
  if (left >= right || top >= bottom) return {};
  const PixelRect drawn{left, top, right - left, bottom - top};
  if (columns.Shrinks() || rows.Shrinks()) {
    DrawAveraged(picture, area, drawn, target);
  } else {
    DrawNearest(picture, area, drawn, target);
  }
  return drawn;
}

}  // namespace velkore::machine
