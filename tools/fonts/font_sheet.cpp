#include "font_sheet.h"

#include <png.h>

#include <algorithm>
#include <optional>

#include "rom_fonts.h"

namespace velkore::fonts {
namespace {

constexpr int kGridSize = 16;
constexpr int kLabelHeight = 8;
constexpr machine::Rgb kPaper{255, 255, 255};
constexpr machine::Rgb kInk{0, 0, 0};
constexpr machine::Rgb kFrame{192, 192, 192};
constexpr machine::Rgb kLabelInk{96, 96, 96};

// Where the grid lies in the picture and how far apart its cells are.
struct SheetLayout {
  int left = 0, top = 0;         // the grid's top left corner
  int pitch_x = 0, pitch_y = 0;  // from one cell to the next
  int frame = 0;                 // width of the lines between cells
  int width = 0, height = 0;     // the whole picture
};

SheetLayout LayoutFor(int glyph_height, bool labels) {
  if (!labels) {
    return {0, 0, kGlyphWidth, glyph_height, 0, kGridSize * kGlyphWidth, kGridSize * glyph_height};
  }
  // Two hex digits and a gap on the left, one line of digits and a gap on top; a cell
  // is never lower than a label, so the labels of two rows never overlap.
  SheetLayout layout{2 * kGlyphWidth + 4,
                     kLabelHeight + 4,
                     kGlyphWidth + 1,
                     std::max(glyph_height, kLabelHeight) + 1,
                     1,
                     0,
                     0};
  layout.width = layout.left + kGridSize * layout.pitch_x + 1;
  layout.height = layout.top + kGridSize * layout.pitch_y + 1;
  return layout;
}

class Canvas {
 public:
  Canvas(int width, int height) {
    picture_.width = width;
    picture_.height = height;
    picture_.rgb.assign(static_cast<std::size_t>(width) * height * 3, kPaper.red);
  }

  void Set(int x, int y, machine::Rgb color) {
    std::uint8_t* pixel =
        picture_.rgb.data() + (static_cast<std::size_t>(y) * picture_.width + x) * 3;
    pixel[0] = color.red;
    pixel[1] = color.green;
    pixel[2] = color.blue;
  }

  // Glyph rows, one byte each, bit 7 leftmost; set bits in `color`.
  void DrawGlyph(int x, int y, const std::uint8_t* rows, int height, machine::Rgb color) {
    for (int row = 0; row < height; ++row) {
      for (int column = 0; column < kGlyphWidth; ++column) {
        if (rows[row] & 0x80 >> column) Set(x + column, y + row, color);
      }
    }
  }

  void DrawLabel(int x, int y, std::string_view text) {
    for (const char c : text) {
      DrawGlyph(x, y, machine::kRomFont8x8.data() + static_cast<std::uint8_t>(c) * kLabelHeight,
                kLabelHeight, kLabelInk);
      x += kGlyphWidth;
    }
  }

  machine::Picture Take() { return std::move(picture_); }

 private:
  machine::Picture picture_;
};

// The glyph height and labelling whose sheet has this size; the tallest glyphs first, so
// that of the labelled sheets, whose cells are at least 8 rows, 8 rows is taken.
std::optional<std::pair<int, bool>> SheetOfSize(std::uint32_t width, std::uint32_t height) {
  for (int glyph_height = kMaxGlyphHeight; glyph_height >= 1; --glyph_height) {
    for (const bool labels : {false, true}) {
      const SheetLayout layout = LayoutFor(glyph_height, labels);
      if (std::uint32_t(layout.width) == width && std::uint32_t(layout.height) == height) {
        return std::pair{glyph_height, labels};
      }
    }
  }
  return std::nullopt;
}

void DrawFrames(Canvas& canvas, const SheetLayout& layout) {
  for (int line = 0; line <= kGridSize; ++line) {
    for (int y = layout.top; y < layout.height; ++y)
      canvas.Set(layout.left + line * layout.pitch_x, y, kFrame);
    for (int x = layout.left; x < layout.width; ++x)
      canvas.Set(x, layout.top + line * layout.pitch_y, kFrame);
  }
}

void DrawLabels(Canvas& canvas, const SheetLayout& layout) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  for (int i = 0; i < kGridSize; ++i) {
    canvas.DrawLabel(layout.left + layout.frame + i * layout.pitch_x, 2,
                     std::string_view(&kDigits[i], 1));
    canvas.DrawLabel(2, layout.top + layout.frame + i * layout.pitch_y,
                     std::string{kDigits[i], '0'});
  }
}

}  // namespace

machine::Picture FontSheet(const FontFileParts& font, bool labels) {
  const int height = font.header.height;
  const SheetLayout layout = LayoutFor(height, labels);
  Canvas canvas(layout.width, layout.height);
  if (labels) {
    DrawFrames(canvas, layout);
    DrawLabels(canvas, layout);
  }
  for (int code = 0; code < kGlyphCount; ++code) {
    const int x = layout.left + layout.frame + code % kGridSize * layout.pitch_x;
    const int y = layout.top + layout.frame + code / kGridSize * layout.pitch_y;
    canvas.DrawGlyph(x, y, font.bitmap.data() + static_cast<std::size_t>(code) * height, height,
                     kInk);
  }
  return canvas.Take();
}

ForeignRead ReadFontSheet(Bytes bytes) {
  ForeignRead read;
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) {
    read.error = "The picture cannot be read: " + std::string(image.message) + ".";
    return read;
  }
  const auto sheet = SheetOfSize(image.width, image.height);
  if (!sheet) {
    read.error = "A " + std::to_string(image.width) + "x" + std::to_string(image.height) +
                 " picture is no font sheet: a sheet is 128 pixels wide and 16 glyphs high, or " +
                 std::to_string(LayoutFor(kLabelHeight, true).width) + " wide with labels.";
    png_image_free(&image);
    return read;
  }
  // Grey and alpha, one byte each, so that any kind of PNG reads alike.
  image.format = PNG_FORMAT_GA;
  std::vector<std::uint8_t> pixels(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
    read.error = "The picture cannot be read: " + std::string(image.message) + ".";
    png_image_free(&image);
    return read;
  }
  const auto [height, labels] = *sheet;
  const SheetLayout layout = LayoutFor(height, labels);
  Cp437GlyphSet glyphs(height);
  for (int code = 0; code < kGlyphCount; ++code) {
    std::uint8_t* rows = glyphs.TakeRows(code);
    const int x = layout.left + layout.frame + code % kGridSize * layout.pitch_x;
    const int y = layout.top + layout.frame + code / kGridSize * layout.pitch_y;
    for (int row = 0; row < height; ++row) {
      for (int column = 0; column < kGlyphWidth; ++column) {
        const std::uint8_t* pixel =
            pixels.data() + (static_cast<std::size_t>(y + row) * layout.width + x + column) * 2;
        if (pixel[0] < 128 && pixel[1] >= 128)
          rows[row] |= static_cast<std::uint8_t>(0x80 >> column);
      }
    }
  }
  glyphs.Finish(read);
  return read;
}

}  // namespace velkore::fonts
