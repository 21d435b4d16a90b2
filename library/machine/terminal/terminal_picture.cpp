#include "terminal_picture.h"

#include <algorithm>
#include <cstring>

#include "kitty_encoder.h"
#include "rom_fonts.h"
#include "sixel_encoder.h"

namespace velkore::machine {
namespace {

constexpr int kFontBytesPerCharacter = 32;  // as font block 0 keeps every glyph
constexpr int kSixelBand = 6;               // pixel rows in one sixel

const std::uint8_t* RomFontOfHeight(int height) {
  switch (height) {
    case 8:
      return kRomFont8x8.data();
    case 14:
      return kRomFont8x14.data();
    case 16:
      return kRomFont8x16.data();
    default:
      return nullptr;
  }
}

bool RomFontLoaded(const ScreenSnapshot& s) {
  const std::uint8_t* rom = RomFontOfHeight(s.char_height);
  if (rom == nullptr) return false;
  const auto height = static_cast<std::size_t>(s.char_height);
  for (std::size_t code = 0; code < 256; ++code) {
    if (std::memcmp(&s.font[code * kFontBytesPerCharacter], rom + code * height, height) != 0) {
      return false;
    }
  }
  return true;
}

// Whether `inner` lies wholly inside `outer`.
bool Covers(const PixelRect& outer, const PixelRect& inner) {
  return inner.x >= outer.x && inner.y >= outer.y &&
         inner.x + inner.width <= outer.x + outer.width &&
         inner.y + inner.height <= outer.y + outer.height;
}

PictureSize SizeOf(const ScreenSnapshot& s) {
  if (!s.text) return {320, 200};
  return {s.columns * s.cell_width, s.rows * s.char_height};
}

}  // namespace

bool CellsShowExactly(const ScreenSnapshot& screen) {
  return screen.preset_row_scan == 0 && CellsShowText(screen);
}

bool CellsShowText(const ScreenSnapshot& screen) {
  return screen.text && RomFontLoaded(screen);
}

CellGrid PictureGrid(const ScreenSnapshot& screen) {
  if (!screen.text) return {};
  return {screen.columns, screen.rows};
}

void TerminalPictureWriter::SetTerminalSize(int columns, int rows) {
  terminal_columns_ = columns;
  terminal_rows_ = rows;
  Invalidate();
}

void TerminalPictureWriter::SetCellSize(int width, int height) {
  cell_width_ = width;
  cell_height_ = height;
  Invalidate();
}

CellGrid TerminalPictureWriter::CellsCovered(const ScreenSnapshot& screen) const {
  const CellGrid grid = PictureGrid(screen);
  const PictureSize picture = SizeOf(screen);
  // Cells smaller than the VGA's would shrink the picture: more of them are taken, where
  // the terminal has them, up to the picture's own size.
  const auto fit = [](int pixels, int cell, int cells, int available) {
    return std::clamp(std::max((pixels + cell - 1) / cell, cells), 1, std::max(available, 1));
  };
  return {fit(picture.width, cell_width_, grid.columns, terminal_columns_),
          fit(picture.height, cell_height_, grid.rows,
              ReachesLastRow() ? terminal_rows_ : terminal_rows_ - 1)};
}

PictureSize TerminalPictureWriter::CanvasSize(const ScreenSnapshot& screen) const {
  const CellGrid cells = CellsCovered(screen);
  int height = cells.rows * cell_height_;
  if (images_ == TerminalImages::kSixel && cells.rows == terminal_rows_) {
    // xterm in sixel display mode draws no band of six rows that starts below the top of
    // the last row.
    const int last_row_top = (terminal_rows_ - 1) * cell_height_;
    height = std::min(height, last_row_top / kSixelBand * kSixelBand + kSixelBand);
  }
  return {cells.columns * cell_width_, height};
}

bool TerminalPictureWriter::Legible(const ScreenSnapshot& screen) const {
  const PictureSize picture = SizeOf(screen), canvas = CanvasSize(screen);
  // Shrunk below three quarters, a VGA letter (9 x 16) averages into a smudge.
  return 4 * canvas.width >= 3 * picture.width && 4 * canvas.height >= 3 * picture.height;
}

bool TerminalPictureWriter::NeedsRepaint(const ScreenSnapshot& screen) const {
  return !shown_ || PictureSize{shown_->width, shown_->height} != SizeOf(screen) ||
         PictureSize{canvas_width_, canvas_height_} != CanvasSize(screen);
}

PixelTarget TerminalPictureWriter::Target() {
  return {reinterpret_cast<std::uint8_t*>(canvas_.data()),
          canvas_width_ * static_cast<int>(sizeof(std::uint32_t)), canvas_width_, canvas_height_};
}

void TerminalPictureWriter::AppendImage(std::string& out, PixelRect part) {
  if (part.width <= 0 || part.height <= 0) return;
  if (images_ == TerminalImages::kSixel) {
    // The image's corner is the screen's: where a terminal puts it in sixel display
    // mode and, at the cursor, where it puts it otherwise.
    out += "\x1b[H";
    out += EncodeSixel(Target(), part);
    return;
  }
  std::erase_if(placed_, [&](const std::pair<int, PixelRect>& placed) {
    if (!Covers(part, placed.second)) return false;
    out += KittyDelete(placed.first);
    return true;
  });
  out += EncodeKitty(Target(), part, next_image_id_, cell_width_, cell_height_);
  placed_.emplace_back(next_image_id_, part);
  // Numbers run from 1 to 2^31 - 1; by the time they wrap, the first are long dropped.
  next_image_id_ = next_image_id_ == INT32_MAX ? 1 : next_image_id_ + 1;
}

std::string TerminalPictureWriter::Update(const ScreenSnapshot& screen) {
  std::string out;
  const bool repaint = NeedsRepaint(screen);
  if (!repaint && shown_screen_ == screen) return out;
  shown_screen_ = screen;
  Picture picture = RenderPicture(screen);
  const PictureSize canvas = CanvasSize(screen);
  const PixelRect area{0, 0, canvas.width, canvas.height};
  if (repaint) {
    canvas_width_ = area.width;
    canvas_height_ = area.height;
    canvas_.assign(static_cast<std::size_t>(area.width) * area.height, 0);
    // Colours off and the cells cleared under the picture; the terminal's cursor hidden,
    // the picture draws the VGA's.
    out += "\x1b[0m\x1b[2J\x1b[?25l";
    if (images_ == TerminalImages::kSixel) {
      out += "\x1b[?80h";  // sixel display mode: images never scroll the screen
    } else {
      out += KittyDeleteAll();
      placed_.clear();
    }
    AppendImage(out, DrawScaled(picture, {0, 0, picture.width, picture.height}, area, Target()));
  } else {
    for (const PixelRect& part : ChangedAreas(*shown_, picture)) {
      AppendImage(out, DrawScaled(picture, part, area, Target()));
    }
  }
  shown_ = std::move(picture);
  return out;
}

std::string TerminalPictureWriter::Leave() {
  Invalidate();
  if (images_ == TerminalImages::kSixel) return "\x1b[?80l";
  placed_.clear();
  return KittyDeleteAll();
}

}  // namespace velkore::machine
