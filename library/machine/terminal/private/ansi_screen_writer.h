// Turns snapshots of a text screen into the bytes an ANSI/VT terminal needs to show
// them: after the first picture only the cells that changed, cursor moves only where the
// cursor is not already, SGR only for what changed, the characters from code page 437 as
// UTF-8 (ASCII stand-ins where the locale is not UTF-8). A palette, blink or geometry
// change repaints everything. A terminal cannot move by pixel rows: with a preset row
// scan of half the cell height or more the screen shows one row further down (the row
// below the screen at the bottom), so a slide moves at its middle frame and keeps its
// length in time.
//
// The 320 x 200 graphics picture is fitted to the terminal (at most 320 columns and 100
// rows), two pixel rows to a cell (an upper half block in the upper colour on the lower
// one), each half the average of the pixels it covers, so a one-pixel line still tints
// its cell; only cells whose two colours changed are sent. Without the half block (eight
// colours, or no UTF-8) a space in the cell's mean colour stands for it; without colours,
// a shade character. With few colours or none, an area (half or cell) holding a pixel
// that would show on its own never shows black or blank: it takes the nearest colour
// (or shade) that shows, so scattered dots stay visible.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "screen_snapshot.h"

namespace velkore::machine {

enum class ColorDepth {
  kTrueColor,  // the DAC's colours as 24-bit RGB
  kSixteen,    // the terminal's own 16 colours, the one nearest each DAC colour
  kEight,      // eight of them; a bright foreground is bold, a background never bright
  kNone,       // no colours: a bright foreground is bold, a ground lighter than the text reverse
};

// Sets the terminal's 16 colours to the VGA's power-on text colours (OSC 4, xterm's
// palette sequence), so that sixteen or eight colours show the PC's exactly: brown stays
// brown on any theme. kPaletteReset (OSC 104) gives the terminal its own back.
std::string VgaPaletteSequence();
inline constexpr const char* kPaletteReset = "\x1b]104\x1b\\";

class AnsiScreenWriter {
 public:
  // `utf8`: characters as UTF-8, else as their nearest ASCII. `cursor_shapes`: whether
  // the terminal takes the cursor's shape (DECSCUSR); else it keeps its own.
  explicit AnsiScreenWriter(ColorDepth depth, bool utf8 = true, bool cursor_shapes = true)
      : depth_(depth), utf8_(utf8), cursor_shapes_(cursor_shapes) {}

  // Cells beyond the terminal's size are not sent.
  void SetTerminalSize(int columns, int rows);
  // The bytes that take the terminal from the last picture to this one.
  std::string Update(const ScreenSnapshot& screen);
  // Forgets what the terminal shows, so the next update repaints everything, the
  // terminal's cursor included (someone else may have hidden it).
  void Invalidate() {
    shown_.reset();
    cursor_shown_.reset();
    cursor_style_ = -1;
  }
  // Someone else wrote to the terminal: its cursor place and colours are unknown.
  void ForgetCursorAndPen() {
    pen_.reset();
    at_row_ = at_column_ = -1;
  }
  // Whether the next update of this picture repaints everything.
  bool NeedsRepaint(const ScreenSnapshot& screen) const;

 private:
  struct Pen {
    Rgb fg, bg;
    int fg_index = -1, bg_index = -1;
    bool blink = false;
    friend bool operator==(const Pen&, const Pen&) = default;
  };
  Pen PenFor(const ScreenSnapshot& screen, std::uint8_t attribute) const;
  // Without colours, text darker than its ground shows in reverse video, so a light
  // window or dialog stands apart from a dark one and a colour pair and its swap always
  // show differently.
  static bool ShowsReversed(const Pen& pen);
  void AppendPen(std::string& out, const Pen& pen);
  void AppendMove(std::string& out, int row, int column);
  void AppendCursor(std::string& out, const ScreenSnapshot& screen);
  // The graphics picture's cells that changed (all of them on a repaint).
  void AppendGraphics(std::string& out, const ScreenSnapshot& screen, bool repaint);
  Pen GraphicsPen(const Rgb& upper, const Rgb& lower) const;

  ColorDepth depth_;
  bool utf8_;
  bool cursor_shapes_;
  int terminal_columns_ = 1000, terminal_rows_ = 1000;
  std::optional<ScreenSnapshot> shown_;
  // The graphics cells last sent: upper and lower colour, row by row.
  std::vector<std::pair<Rgb, Rgb>> shown_halves_;
  std::optional<Pen> pen_;
  int at_row_ = -1, at_column_ = -1;  // the terminal's cursor, -1 when unknown
  std::optional<bool> cursor_shown_ = true;
  int cursor_style_ = -1;
};

}  // namespace velkore::machine
