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

// A sheet of 512 glyphs is two pages of 256, one above the other, this far apart: an
// unlabelled sheet's height is then odd (a one-page one's is 16 glyphs high), a labelled
// one's leaves another remainder than a one-page one's, so the size alone tells them.
constexpr int kPageGap = 1;
constexpr int kLabelledPageGap = 4;

// The glyphs a sheet shows: their size and how many pages of 256.
struct SheetGlyphs {
  int width = kGlyphWidth, height = 0, pages = 1;
};

// Where the grid lies in the picture and how far apart its cells are.
struct SheetLayout {
  int left = 0, top = 0;         // the grid's top left corner
  int pitch_x = 0, pitch_y = 0;  // from one cell to the next
  int frame = 0;                 // width of the lines between cells
  int page_gap = 0;              // between the pages of a 512-glyph sheet
  int width = 0, height = 0;     // the whole picture

  // The top left pixel of glyph `glyph`'s cell.
  int X(int glyph) const { return left + frame + glyph % kGridSize * pitch_x; }
  int Y(int glyph) const {
    const int page = glyph / kGlyphCount, row = glyph % kGlyphCount / kGridSize;
    return top + frame + page * (kGridSize * pitch_y + page_gap) + row * pitch_y;
  }
};

SheetLayout LayoutFor(const SheetGlyphs& glyphs, bool labels) {
  const int gaps = glyphs.pages - 1;
  if (!labels) {
    return {0, 0, glyphs.width, glyphs.height, 0, kPageGap, kGridSize * glyphs.width,
            glyphs.pages * kGridSize * glyphs.height + gaps * kPageGap};
  }
  // Two hex digits and a gap on the left, one line of digits and a gap on top; a cell
  // is never lower than a label, so the labels of two rows never overlap.
  SheetLayout layout{2 * kGlyphWidth + 4,
                     kLabelHeight + 4,
                     glyphs.width + 1,
                     std::max(glyphs.height, kLabelHeight) + 1,
                     1,
                     kLabelledPageGap,
                     0,
                     0};
  layout.width = layout.left + kGridSize * layout.pitch_x + 1;
  layout.height = layout.top + glyphs.pages * kGridSize * layout.pitch_y + gaps * kLabelledPageGap + 1;
  return layout;
}

SheetLayout LayoutFor(int glyph_height, bool labels) { return LayoutFor({kGlyphWidth, glyph_height, 1}, labels); }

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

  // Glyph rows of ceil(width / 8) bytes, bit 7 of the first leftmost; set bits in `color`.
  void DrawGlyph(int x, int y, const std::uint8_t* rows, int width, int height, machine::Rgb color) {
    const int row_bytes = (width + 7) / 8;
    for (int row = 0; row < height; ++row) {
      for (int column = 0; column < width; ++column) {
        if (rows[row * row_bytes + column / 8] & 0x80 >> column % 8) Set(x + column, y + row, color);
      }
    }
  }

  void DrawLabel(int x, int y, std::string_view text) {
    for (const char c : text) {
      DrawGlyph(x, y, machine::kRomFont8x8.data() + static_cast<std::uint8_t>(c) * kLabelHeight,
                kGlyphWidth, kLabelHeight, kLabelInk);
      x += kGlyphWidth;
    }
  }

  machine::Picture Take() { return std::move(picture_); }

 private:
  machine::Picture picture_;
};

// The glyphs and labelling whose sheet has this size: 8 pixels wide and one page first,
// the tallest glyphs first, so that of the labelled sheets, whose cells are at least 8
// rows, 8 rows is taken.
std::optional<std::pair<SheetGlyphs, bool>> SheetOfSize(std::uint32_t width, std::uint32_t height) {
  for (const int pages : {1, 2}) {
    for (int glyph_width = kGlyphWidth, step = 0; step < kMaxFontWidth; ++step) {
      for (int glyph_height = kMaxGlyphHeight; glyph_height >= 1; --glyph_height) {
        for (const bool labels : {false, true}) {
          const SheetGlyphs glyphs{glyph_width, glyph_height, pages};
          const SheetLayout layout = LayoutFor(glyphs, labels);
          if (std::uint32_t(layout.width) == width && std::uint32_t(layout.height) == height) {
            return std::pair{glyphs, labels};
          }
        }
      }
      glyph_width = glyph_width % kMaxFontWidth + 1;  // 8, 9, ... 32, 1, ... 7
    }
  }
  return std::nullopt;
}

// Each page's frame lines: a grid of 16 by 16 cells.
void DrawFrames(Canvas& canvas, const SheetLayout& layout, int pages) {
  for (int page = 0; page < pages; ++page) {
    const int top = layout.Y(page * kGlyphCount) - layout.frame;
    const int bottom = top + kGridSize * layout.pitch_y;
    for (int line = 0; line <= kGridSize; ++line) {
      for (int y = top; y <= bottom; ++y) canvas.Set(layout.left + line * layout.pitch_x, y, kFrame);
      for (int x = layout.left; x < layout.width; ++x) canvas.Set(x, top + line * layout.pitch_y, kFrame);
    }
  }
}

// The columns' digit on top, each row's first code (its low byte) on the left of every page.
void DrawLabels(Canvas& canvas, const SheetLayout& layout, int pages) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  for (int i = 0; i < kGridSize; ++i) {
    canvas.DrawLabel(layout.X(i), 2, std::string_view(&kDigits[i], 1));
    for (int page = 0; page < pages; ++page) {
      canvas.DrawLabel(2, layout.Y(page * kGlyphCount + i * kGridSize), std::string{kDigits[i], '0'});
    }
  }
}

}  // namespace

machine::Picture FontSheet(const FontFileParts& font, bool labels) {
  return GlyphSheet(GlyphFontOfFontFile(font, GlyphFontFormat::kPsf2), labels);
}

machine::Picture GlyphSheet(const GlyphFont& font, bool labels) {
  const int pages = font.GlyphCount() > kGlyphCount ? 2 : 1;
  const SheetLayout layout = LayoutFor({font.width, font.height, pages}, labels);
  Canvas canvas(layout.width, layout.height);
  if (labels) {
    DrawFrames(canvas, layout, pages);
    DrawLabels(canvas, layout, pages);
  }
  for (int glyph = 0; glyph < font.GlyphCount(); ++glyph) {
    canvas.DrawGlyph(layout.X(glyph), layout.Y(glyph), font.Glyph(glyph), font.width, font.height, kInk);
  }
  return canvas.Take();
}

namespace {

// The sheet's glyphs in order, or why there are none.
GlyphFontRead ReadSheetGlyphs(Bytes bytes) {
  GlyphFontRead read;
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
  const auto [glyphs, labels] = *sheet;
  const SheetLayout layout = LayoutFor(glyphs, labels);
  GlyphFont& font = read.font;
  font.width = glyphs.width;
  font.height = glyphs.height;
  font.codes.resize(static_cast<std::size_t>(glyphs.pages) * kGlyphCount);
  font.bitmap.assign(font.codes.size() * font.GlyphBytes(), 0);
  for (int glyph = 0; glyph < font.GlyphCount(); ++glyph) {
    for (int row = 0; row < font.height; ++row) {
      for (int column = 0; column < font.width; ++column) {
        const std::uint8_t* pixel =
            pixels.data() + (static_cast<std::size_t>(layout.Y(glyph) + row) * layout.width +
                             layout.X(glyph) + column) * 2;
        if (pixel[0] < 128 && pixel[1] >= 128) font.TogglePixel(glyph, column, row);
      }
    }
  }
  return read;
}

}  // namespace

GlyphFontRead ReadGlyphSheet(Bytes bytes) { return ReadSheetGlyphs(bytes); }

ForeignRead ReadFontSheet(Bytes bytes) {
  ForeignRead read;
  const GlyphFontRead sheet = ReadSheetGlyphs(bytes);
  read.error = sheet.error;
  if (!read.Succeeded()) return read;
  if (sheet.font.width != kGlyphWidth || sheet.font.GlyphCount() != kGlyphCount) {
    read.error = FontFileRefusal(sheet.font.width, sheet.font.height, sheet.font.GlyphCount());
    return read;
  }
  Cp437GlyphSet glyphs(sheet.font.height);
  for (int code = 0; code < kGlyphCount; ++code) {
    std::copy_n(sheet.font.Glyph(code), sheet.font.height, glyphs.TakeRows(code));
  }
  glyphs.Finish(read);
  return read;
}

}  // namespace velkore::fonts
