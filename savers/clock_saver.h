// CLOCKSAV's saver: the time of day in big seven-segment digits on the 320 x 200
// graphics screen, redrawn once a second, jumping to a random place or taking a random
// colour every 5 to 14 seconds, over a palette drawn afresh at each start. "S" steps
// through four digit sizes; the size in use is kept in the program's settings file. All
// drawing is clipped to the picture: the measuring draw at start places the clock before
// its width is known.
#pragma once

#include <array>
#include <cstdint>

#include "screen_saver.h"
#include "short_text.h"

namespace velkore {

// Glyph cell sizes in pixels, by scale.
struct ClockScale {
  int cell_width, cell_height;
};
inline constexpr std::array<ClockScale, 4> kClockScales = {{{1, 1}, {1, 2}, {2, 2}, {2, 3}}};
inline constexpr int kLargestClockScale = 3;

// A glyph is 21 rows of up to 18 cells; bit c of a row is column c.
inline constexpr int kGlyphRows = 21;
using GlyphRows = std::array<std::uint32_t, kGlyphRows>;
// The digits and ":"; any other character has no cells.
GlyphRows ClockGlyph(char c);
// The glyph's width plus the two cells of space after it: 20 for a digit, 8 for ":", 4
// for anything else.
int GlyphAdvance(char c);

// "HH:MM:SS".
ShortText ClockText(int hour, int minute, int second);

// The settings file, the program's directory + base name + ".CFG": the value of its
// SCALE key (0 when missing, empty or not a number), and its rewrite to that one key.
int ReadClockScale();
void WriteClockScale(int scale);

class TClockSaver : public TScreenSaver {
 public:
  explicit TClockSaver(int requested_scale);
  ~TClockSaver() override;

  ShortText ClassName(const ShortText& query) const override;
  void Done() override;
  // Redraws the clock when the second has changed and shows the whole back buffer.
  void Step() override;
  void Start() override;
  void Stop() override;
  // "S" (either case) asks for the next scale and is consumed; any other input is left
  // to end the saver.
  void HandleEvent(TEvent& e) override;

  // The time of day now, drawn by ShowTime.
  void UpdateClock();
  // Draws `text` into the back buffer unless it is the text drawn last: the old clock
  // wiped, the scale asked for taken, the countdown to the next jump or recolouring
  // run, the glyphs drawn.
  void ShowTime(const ShortText& text);
  // Colour 0 black, every other colour a random dim one (components multiples of 4,
  // their sum above 64 and at most 128), loaded into the DAC.
  void LoadRandomPalette();
  void NewColour();
  void NewPosition();

  // The drawing state. All drawing goes to the back buffer, which reaches the screen
  // whole once a pass, so the wipe and the redraw are never seen half done.
  std::uint8_t* BackBuffer = nullptr;
  int CellW = 1, CellH = 1;
  int ClockX = 0, ClockY = 0;
  std::uint8_t ClockColour = 0;
  int TextWidth = 0;
  ShortText LastText;
  int MoveCountdown = 0;
  int CurrentScale = 0;
  int RequestedScale = 0;

 private:
  void FillBlock(int x, int y, int width, int height, std::uint8_t colour);
  void TakeScale(int scale);
  void CountDownToMove();
  void DrawText(const ShortText& text);
};

}  // namespace velkore
