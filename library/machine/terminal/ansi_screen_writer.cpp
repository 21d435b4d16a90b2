#include "ansi_screen_writer.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "cp437.h"

namespace velkore::machine {
namespace {

// The PC numbers its colours blue = 1, green = 2, red = 4; ANSI numbers red = 1,
// green = 2, blue = 4.
int AnsiColor(int pc_color) {
  return (pc_color & 1) << 2 | (pc_color & 2) | (pc_color & 4) >> 2;
}

// The 16 colours of a terminal as the PC's text colours look with the VGA's power-on
// palette (colour 6 brown, the bright ones a third lighter).
constexpr std::array<Rgb, 16> kTerminalColors = {{{0, 0, 0},       {0, 0, 170},     {0, 170, 0},
                                                  {0, 170, 170},   {170, 0, 0},     {170, 0, 170},
                                                  {170, 85, 0},    {170, 170, 170}, {85, 85, 85},
                                                  {85, 85, 255},   {85, 255, 85},   {85, 255, 255},
                                                  {255, 85, 85},   {255, 85, 255},  {255, 255, 85},
                                                  {255, 255, 255}}};

// The nearest to `c` of the terminal's colours `first` to `end` - 1.
int NearestTerminalColor(const Rgb& c, int first = 0, int end = 16) {
  int best = first, best_distance = INT32_MAX;
  for (int i = first; i < end; ++i) {
    const Rgb& t = kTerminalColors[static_cast<std::size_t>(i)];
    const int dr = c.red - t.red, dg = c.green - t.green, db = c.blue - t.blue;
    const int distance = dr * dr + dg * dg + db * db;
    if (distance < best_distance) {
      best = i;
      best_distance = distance;
    }
  }
  return best;
}

int Lightness(const Rgb& c) {
  return c.red * 3 + c.green * 6 + c.blue;
}

void AppendRgb(std::string& out, const char* which, const Rgb& c) {
  out += which;
  out += std::to_string(c.red) + ';' + std::to_string(c.green) + ';' + std::to_string(c.blue);
}

// A stand-in for a cell where neither colours nor the half block can show it: shading
// by brightness, level 0 (blank) to 4 (full block).
int ShadeLevel(const Rgb& c) {
  return (c.red * 3 + c.green * 6 + c.blue) * 5 / (10 * 256);
}

const char* Shade(const Rgb& c, bool utf8) {
  // Light, medium and dark shade and the full block (U+2591-2593, U+2588).
  static const char* const kUtf8[] = {" ", "\xE2\x96\x91", "\xE2\x96\x92", "\xE2\x96\x93",
                                      "\xE2\x96\x88"};
  static const char* const kAscii[] = {" ", ".", ":", "*", "#"};
  return (utf8 ? kUtf8 : kAscii)[ShadeLevel(c)];
}

// The graphics picture, fitted to the cells a terminal has: each cell is two halves (one
// area where there is no half block), each area the average colour of the pixels it
// covers, so a line one pixel thin still tints its cell.
constexpr int kPictureWidth = 320, kPictureHeight = 200;

struct PictureFit {
  int columns, rows;
  int areas_per_cell;  // 2 for half blocks
};

// What a terminal of this depth shows for an area of the picture. Where it has few
// colours or none, the average is cut to the nearest it has, and one dot in an area of
// sixteen pixels would average to black: an area holding a pixel that alone shows (is
// not black, or blank) takes instead the colour, not black, nearest to the average of
// such pixels, so single dots stay in view.
class AreaColors {
 public:
  AreaColors(const ScreenSnapshot& s, ColorDepth depth) : s_(s), depth_(depth) {
    for (std::size_t i = 0; i < s.dac.size(); ++i) shows_[i] = Shows(s.dac[i]);
  }

  Rgb Of(int x0, int x1, int y0, int y1) const {
    int sum[3] = {}, lit[3] = {}, lit_count = 0;
    for (int y = y0; y < y1; ++y) {
      for (int x = x0; x < x1; ++x) {
        const std::uint8_t index = s_.pixels[static_cast<std::size_t>(y * kPictureWidth + x)];
        const Rgb& c = s_.dac[index];
        const int components[3] = {c.red, c.green, c.blue};
        for (int k = 0; k < 3; ++k) sum[k] += components[k];
        if (!shows_[index]) continue;
        for (int k = 0; k < 3; ++k) lit[k] += components[k];
        ++lit_count;
      }
    }
    const int n = (x1 - x0) * (y1 - y0);
    const Rgb mean = {static_cast<std::uint8_t>(sum[0] / n), static_cast<std::uint8_t>(sum[1] / n),
                      static_cast<std::uint8_t>(sum[2] / n)};
    if (depth_ == ColorDepth::kTrueColor) return mean;
    if (Shows(mean) || lit_count == 0) return Reduced(mean);
    // Rounded up: the average of pixels that show shows too.
    const Rgb lit_mean = {static_cast<std::uint8_t>((lit[0] + lit_count - 1) / lit_count),
                          static_cast<std::uint8_t>((lit[1] + lit_count - 1) / lit_count),
                          static_cast<std::uint8_t>((lit[2] + lit_count - 1) / lit_count)};
    if (depth_ == ColorDepth::kNone) return lit_mean;
    return kTerminalColors[static_cast<std::size_t>(NearestTerminalColor(lit_mean, 1, Colors()))];
  }

 private:
  int Colors() const { return depth_ == ColorDepth::kEight ? 8 : 16; }
  Rgb Reduced(const Rgb& c) const {
    if (depth_ == ColorDepth::kNone) return c;
    return kTerminalColors[static_cast<std::size_t>(NearestTerminalColor(c, 0, Colors()))];
  }
  bool Shows(const Rgb& c) const {
    if (depth_ == ColorDepth::kNone) return ShadeLevel(c) > 0;
    return NearestTerminalColor(c, 0, Colors()) != 0;
  }

  const ScreenSnapshot& s_;
  ColorDepth depth_;
  std::array<bool, 256> shows_{};
};

// Each cell's upper and lower area colours; one area's twice where a cell is one area.
std::vector<std::pair<Rgb, Rgb>> FitPicture(const ScreenSnapshot& s, const PictureFit& fit,
                                            ColorDepth depth) {
  const AreaColors colors(s, depth);
  std::vector<std::pair<Rgb, Rgb>> cells;
  cells.reserve(static_cast<std::size_t>(fit.columns * fit.rows));
  const int area_rows = fit.rows * fit.areas_per_cell;
  const auto y_at = [&](int area) { return area * kPictureHeight / area_rows; };
  for (int row = 0; row < fit.rows; ++row) {
    const int top = row * fit.areas_per_cell;
    for (int column = 0; column < fit.columns; ++column) {
      const int x0 = column * kPictureWidth / fit.columns;
      const int x1 = (column + 1) * kPictureWidth / fit.columns;
      const Rgb upper = colors.Of(x0, x1, y_at(top), y_at(top + 1));
      cells.emplace_back(
          upper, fit.areas_per_cell == 2 ? colors.Of(x0, x1, y_at(top + 1), y_at(top + 2)) : upper);
    }
  }
  return cells;
}

// A terminal cannot move its picture by pixel rows. With a preset row scan it shows the
// whole-row picture nearest to the VGA's: from half a character on, the screen one row
// further down, the row below the screen in view at the bottom. A slide thus moves at its
// middle frame and takes as long as on the PC.
std::uint16_t ShownCell(const ScreenSnapshot& s, int row, int column) {
  const int shift = s.preset_row_scan * 2 >= s.char_height ? 1 : 0;
  return s.cells[static_cast<std::size_t>((row + shift) * s.columns + column)];
}

}  // namespace

std::string VgaPaletteSequence() {
  // One hex digit a component: "rgb:a/5/0" is AAh 55h 00h, the VGA's brown.
  constexpr char kHex[] = "0123456789abcdef";
  std::string text = "\x1b]4";
  for (int pc_color = 0; pc_color < 16; ++pc_color) {
    const Rgb& c = kTerminalColors[static_cast<std::size_t>(pc_color)];
    const int ansi = (pc_color & 8) | AnsiColor(pc_color & 7);
    text += ';' + std::to_string(ansi) + ";rgb:";
    text += kHex[c.red / 17];
    text += '/';
    text += kHex[c.green / 17];
    text += '/';
    text += kHex[c.blue / 17];
  }
  return text + "\x1b\\";
}

void AnsiScreenWriter::SetTerminalSize(int columns, int rows) {
  terminal_columns_ = columns;
  terminal_rows_ = rows;
  Invalidate();
}

bool AnsiScreenWriter::ShowsReversed(const Pen& pen) {
  return Lightness(kTerminalColors[static_cast<std::size_t>(pen.bg_index)]) >
         Lightness(kTerminalColors[static_cast<std::size_t>(pen.fg_index)]);
}

AnsiScreenWriter::Pen AnsiScreenWriter::PenFor(const ScreenSnapshot& s,
                                               std::uint8_t attribute) const {
  const int fg = attribute & 0x0F;
  const int bg = s.blink ? (attribute >> 4 & 7) : attribute >> 4;
  Pen pen;
  pen.blink = s.blink && (attribute & 0x80);
  if (depth_ == ColorDepth::kTrueColor) {
    pen.fg = s.colors[fg];
    pen.bg = s.colors[bg];
  } else {
    // The terminal's own colours stand for the PC's: the one nearest to what the DAC
    // shows, so a changed palette or a fade still shows there.
    pen.fg_index = NearestTerminalColor(s.colors[fg]);
    pen.bg_index = NearestTerminalColor(s.colors[bg]);
  }
  return pen;
}

void AnsiScreenWriter::AppendPen(std::string& out, const Pen& pen) {
  if (pen_ && *pen_ == pen) return;
  std::string params;
  const auto add = [&params](const std::string& p) { params += (params.empty() ? "" : ";") + p; };
  if (!pen_ || pen_->blink != pen.blink) add(pen.blink ? "5" : "25");
  if (depth_ == ColorDepth::kTrueColor) {
    if (!pen_ || pen_->fg != pen.fg) {
      std::string p;
      AppendRgb(p, "38;2;", pen.fg);
      add(p);
    }
    if (!pen_ || pen_->bg != pen.bg) {
      std::string p;
      AppendRgb(p, "48;2;", pen.bg);
      add(p);
    }
  } else if (depth_ == ColorDepth::kSixteen) {
    if (!pen_ || pen_->fg_index != pen.fg_index) {
      add(std::to_string((pen.fg_index & 8 ? 90 : 30) + AnsiColor(pen.fg_index)));
    }
    if (!pen_ || pen_->bg_index != pen.bg_index) {
      add(std::to_string((pen.bg_index & 8 ? 100 : 40) + AnsiColor(pen.bg_index)));
    }
  } else {
    const bool bold = pen.fg_index & 8;
    if (!pen_ || (pen_->fg_index & 8) != (pen.fg_index & 8)) add(bold ? "1" : "22");
    if (depth_ == ColorDepth::kEight) {
      if (!pen_ || (pen_->fg_index & 7) != (pen.fg_index & 7)) {
        add(std::to_string(30 + AnsiColor(pen.fg_index & 7)));
      }
      if (!pen_ || (pen_->bg_index & 7) != (pen.bg_index & 7)) {
        add(std::to_string(40 + AnsiColor(pen.bg_index & 7)));
      }
    } else {
      const bool reverse = ShowsReversed(pen);
      if (!pen_ || ShowsReversed(*pen_) != reverse) add(reverse ? "7" : "27");
    }
  }
  if (!params.empty()) out += "\x1b[" + params + "m";
  pen_ = pen;
}

void AnsiScreenWriter::AppendMove(std::string& out, int row, int column) {
  if (row == at_row_ && column == at_column_) return;
  if (row == at_row_ && column > at_column_ && at_column_ >= 0 && column - at_column_ == 1) {
    out += "\x1b[C";
  } else {
    out += "\x1b[" + std::to_string(row + 1) + ';' + std::to_string(column + 1) + 'H';
  }
  at_row_ = row;
  at_column_ = column;
}

// The hardware cursor: where the text cursor is, as an underline for a thin shape and
// a block for one that fills half the character or more (DECSCUSR steady styles, where
// the terminal takes them).
void AnsiScreenWriter::AppendCursor(std::string& out, const ScreenSnapshot& s) {
  const bool visible = s.text && s.cursor_visible && s.cursor_row < terminal_rows_ &&
                       s.cursor_column < terminal_columns_;
  if (visible) {
    AppendMove(out, s.cursor_row, s.cursor_column);
    const int style = (s.cursor_end - s.cursor_start + 1) * 2 >= s.char_height ? 2 : 4;
    if (cursor_shapes_ && style != cursor_style_) out += "\x1b[" + std::to_string(style) + " q";
    cursor_style_ = style;
  }
  if (cursor_shown_ != visible) out += visible ? "\x1b[?25h" : "\x1b[?25l";
  cursor_shown_ = visible;
}

bool AnsiScreenWriter::NeedsRepaint(const ScreenSnapshot& s) const {
  return !shown_ || shown_->text != s.text || shown_->columns != s.columns ||
         shown_->rows != s.rows || shown_->blink != s.blink || shown_->colors != s.colors;
}

AnsiScreenWriter::Pen AnsiScreenWriter::GraphicsPen(const Rgb& upper, const Rgb& lower) const {
  Pen pen;
  if (depth_ == ColorDepth::kTrueColor) {
    pen.fg = upper;
    pen.bg = lower;
  } else if (depth_ == ColorDepth::kNone) {
    pen.fg_index = 7;  // shading characters in the plain colours
    pen.bg_index = 0;
  } else {
    pen.fg_index = NearestTerminalColor(upper);
    pen.bg_index = NearestTerminalColor(lower);
  }
  return pen;
}

void AnsiScreenWriter::AppendGraphics(std::string& out, const ScreenSnapshot& s, bool repaint) {
  // Eight colours have no bright backgrounds, so there the half block is kept for
  // truecolor and sixteen colours; elsewhere one colour (or shade) stands for the cell.
  const bool half_blocks =
      utf8_ && (depth_ == ColorDepth::kTrueColor || depth_ == ColorDepth::kSixteen);
  const PictureFit fit{std::min(terminal_columns_, kPictureWidth),
                       std::min(terminal_rows_, kPictureHeight / 2), half_blocks ? 2 : 1};
  std::vector<std::pair<Rgb, Rgb>> halves = FitPicture(s, fit, depth_);
  if (shown_halves_.size() != halves.size()) repaint = true;
  for (int row = 0; row < fit.rows; ++row) {
    for (int column = 0; column < fit.columns; ++column) {
      const std::size_t i = static_cast<std::size_t>(row * fit.columns + column);
      const auto& [upper, lower] = halves[i];
      if (!repaint && shown_halves_[i] == halves[i]) continue;
      AppendMove(out, row, column);
      if (half_blocks) {
        AppendPen(out, GraphicsPen(upper, lower));
        out += "\xE2\x96\x80";  // U+2580, the upper half block
      } else if (depth_ == ColorDepth::kNone) {
        AppendPen(out, GraphicsPen(upper, lower));
        out += Shade(upper, utf8_);
      } else {
        AppendPen(out, GraphicsPen(upper, lower));
        out += ' ';
      }
      at_column_ = column + 1 < terminal_columns_ ? column + 1 : -1;
    }
  }
  shown_halves_ = std::move(halves);
}

std::string AnsiScreenWriter::Update(const ScreenSnapshot& s) {
  std::string out;
  const bool repaint = NeedsRepaint(s);
  if (repaint) {
    out += "\x1b[0m\x1b[2J";
    pen_.reset();
    at_row_ = at_column_ = -1;
  }
  if (s.text) {
    const int rows = std::min(s.rows, terminal_rows_);
    const int columns = std::min(s.columns, terminal_columns_);
    for (int row = 0; row < rows; ++row) {
      for (int column = 0; column < columns; ++column) {
        const std::uint16_t cell = ShownCell(s, row, column);
        if (!repaint && ShownCell(*shown_, row, column) == cell) continue;
        AppendMove(out, row, column);
        AppendPen(out, PenFor(s, static_cast<std::uint8_t>(cell >> 8)));
        const auto code = static_cast<std::uint8_t>(cell);
        if (utf8_) {
          out += Cp437ToUtf8(code);
        } else {
          out += Cp437ToAscii(code);
        }
        // After the last column the terminal's cursor waits to wrap; its place is unknown.
        at_column_ = column + 1 < terminal_columns_ ? column + 1 : -1;
      }
    }
  } else {
    AppendGraphics(out, s, repaint);
  }
  AppendCursor(out, s);
  shown_ = s;
  return out;
}

}  // namespace velkore::machine
