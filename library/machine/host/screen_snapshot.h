// One picture of the display as the VGA would scan it out: what every front-end draws
// from, so none of them reads video memory or registers on its own. The mouse driver's
// pointer is drawn into it (the text pointer's masks applied to the cell under it; in
// mode 13h the driver's standard arrow, white over a blacked-out outline, two driver
// pixels to one), never into video memory.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace velkore::machine {

// A colour with eight bits per component, as a host display takes it.
struct Rgb {
  std::uint8_t red = 0, green = 0, blue = 0;
  friend bool operator==(const Rgb&, const Rgb&) = default;
};

struct ScreenSnapshot {
  bool text = true;
  int columns = 80, rows = 25;
  int char_height = 16;  // scan lines per character row
  int cell_width = 9;    // dots per character: 9 in the VGA text modes
  bool line_graphics = true;
  int preset_row_scan = 0;
  // Text: attribute x 256 + character for each cell, row by row, from the display start,
  // and one row more: the row below the screen, which a preset row scan brings into view.
  std::vector<std::uint16_t> cells;
  bool blink = true;  // attribute bit 7 blinks; else it brightens the background
  bool cursor_visible = false;
  int cursor_row = 0, cursor_column = 0, cursor_start = 0, cursor_end = 0;
  // The 16 text colours: each palette register's DAC entry.
  std::array<Rgb, 16> colors{};
  // Font block 0, 32 bytes per character.
  std::vector<std::uint8_t> font;
  // Mode 13h: 320 x 200 DAC indexes, and the DAC. The mouse driver's pointer is drawn
  // in, as the driver draws it into a graphics screen, but never into video memory.
  std::vector<std::uint8_t> pixels;
  std::array<Rgb, 256> dac{};
  // The mouse driver's virtual screen over this picture, in its pixels: where a
  // front-end's pointer position is reported.
  int pointer_width = 640, pointer_height = 200;
  friend bool operator==(const ScreenSnapshot&, const ScreenSnapshot&) = default;
};

// `with_pointer`: the mouse driver's pointer drawn in, when it is shown.
ScreenSnapshot TakeSnapshot(bool with_pointer = true);

// The characters of a text screen as UTF-8, one line per row with its trailing blanks
// removed; empty for a graphics mode.
std::string ScreenText(const ScreenSnapshot& screen);

// What blinks on a VGA text screen, counted in frames of its 70 Hz refresh: the cursor
// is shown for 8 frames and hidden for 8, characters with attribute bit 7 (while it
// means blink) for 16 and 16.
struct BlinkPhase {
  bool cursor_shown = true;
  bool characters_shown = true;
  friend bool operator==(const BlinkPhase&, const BlinkPhase&) = default;
};
inline constexpr int kCursorBlinkFrames = 8;
inline constexpr int kCharacterBlinkFrames = 16;
BlinkPhase BlinkPhaseAt(std::int64_t frame);
// The phase as far as this screen shows it: the parts with nothing on the screen to
// blink are shown, so a screen without blinking redraws for no phase turn.
BlinkPhase VisibleBlinkPhase(const ScreenSnapshot& screen, BlinkPhase phase);

// The picture as 8-bit RGB triples, row by row, with the font, colours, cursor and
// preset row scan applied, in the given blink phase (both parts shown by default, as
// the screen dumps draw it): 9-dot cells with the line-graphics ninth dot, the cursor's
// lines in the cell's foreground, bright backgrounds when blink is off. Mode 13h is
// 320 x 200, one dot per pixel.
struct Picture {
  int width = 0, height = 0;
  std::vector<std::uint8_t> rgb;
};
Picture RenderPicture(const ScreenSnapshot& screen, BlinkPhase phase = {});

// The picture as the bytes of a PNG file; empty when libpng fails.
std::string EncodePng(const Picture& picture);
// Writes the picture as a PNG file; false when the file cannot be written.
bool WritePng(const Picture& picture, const std::string& path);

// Writes the screen's text and picture to those of the two paths that are not empty. A
// file that cannot be written whole is named on standard error; false then.
bool WriteScreenFiles(const ScreenSnapshot& screen, const std::string& text_path,
                      const std::string& png_path);

}  // namespace velkore::machine
