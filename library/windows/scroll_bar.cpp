/*
 * Draws a scroll bar and maps between its value range and thumb cells in both directions. Min, Max
 * and Position are public fields, while the setters clamp them and redraw only on change. A press
 * or a drag is turned into a cell offset, then into a position, and only a changed position is set
 * and announced. EndOver decides whether the thumb may travel over the end arrows or stays between
 * them, and both mappings follow it.
 */
#include "scroll_bar.h"

#include <algorithm>
#include <cmath>

#include "text_screen.h"

namespace velkore {

namespace {

// The nearest integer to a / b (b > 0); a half goes away from zero.
std::int32_t Nearest(double a, double b) {
  return static_cast<std::int32_t>(std::lround(a / b));
}

}  // namespace

TScrollBar::TScrollBar(TControl* owner, const ShortText& name)
    : TControl(owner, name), ThumbColor(Colors[kColorNormal]) {
  ClassCommand = kCommandScrollBar;
}

TScrollBar::~TScrollBar() {
  TearDown();
}

ShortText TScrollBar::ClassName(const ShortText& query) const {
  return ClassNameOf<TControl>(*this, "TScrollBar", query);
}

// Returns the zero-based cell where the thumb starts. For example, with Length 20, a thumb of 3,
// Min 1, Max 10 and Position 10, EndOver gives Nearest(17*9, 9) = 17, so Draw puts the thumb on
// cells 18 to 20. Without EndOver it gives Nearest(15*9, 9) + 1 = 16, which leaves the last cell
// to the end arrow.
int TScrollBar::PositionToOffset() const {
  const std::int32_t range = Max - Min;
  // An empty range puts the thumb at the start and avoids dividing by zero.
  if (range == 0) return 0;
  const int thumb = Thumb.Length();
  const int offset = EndOver ? Nearest(double(Length() - thumb) * (Position - Min), range)
                             : Nearest(double(Length() - thumb - 2) * (Position - Min), range) + 1;
  // A bar shorter than its thumb puts the thumb at its start rather than before it.
  return std::max(offset, 0);
}

std::int32_t TScrollBar::OffsetToPosition(int offset) const {
  const int thumb = Thumb.Length();
  // The half thumb is taken off so the pointer lands on the thumb's centre. With EndOver, a length
  // of 20, a thumb of 3, Min 1, Max 10 and offset 18, o is 17 and the track is 17, so p is 1 + 9 =
  // 10.
  const int o = offset - thumb / 2;
  const int track = EndOver ? Length() - thumb : Length() - thumb - 2;
  // When no track is left, the result is 0 brought into the range, which is Min when Min is above
  // 0.
  if (track <= 0) return std::clamp<std::int32_t>(0, Min, Max);
  std::int32_t p = Min + Nearest(double(o) * (Max - Min), track);
  if (!EndOver) --p;
  return std::clamp(p, Min, Max);
}

void TScrollBar::SetPosition(std::int32_t value) {
  value = std::clamp(value, Min, Max);
  if (value == Position) return;
  Position = value;
  Redraw();
}
std::int32_t TScrollBar::GetPosition() const {
  return Position;
}

// A Min above Max is lowered to Max, and Position is raised to it before the unchanged check, so
// Position stays in range either way.
void TScrollBar::SetMin(std::int32_t value) {
  value = std::min(value, Max);
  Position = std::max(Position, value);
  if (value == Min) return;
  Min = value;
  Redraw();
}
std::int32_t TScrollBar::GetMin() const {
  return Min;
}

void TScrollBar::SetMax(std::int32_t value) {
  value = std::max(value, Min);
  Position = std::min(Position, value);
  if (value == Max) return;
  Max = value;
  Redraw();
}
std::int32_t TScrollBar::GetMax() const {
  return Max;
}

// The bar is one column wide and as tall as the owner, starting on the first row.
void TScrollBar::PlaceAlong(int width, int height, bool outside) {
  SetDesignBounds(TRect{static_cast<std::int16_t>(outside ? width + 1 : width), 1, 1,
                        static_cast<std::int16_t>(height)});
}

void TScrollBar::Draw() {
  // Glyphs 0 to 2 serve a horizontal bar and 3 to 5 a vertical one. The track glyph fills the
  // window through ClrScr, then the ends and the thumb are written over it.
  const int first = Horizontal() ? 0 : 3;
  const char saved_fill = FillChar;
  FillChar = Glyphs[first + 1];
  ClrScr();
  const int length = Length();
  const auto put = [this](int offset, const ShortText& text) {
    if (Horizontal()) {
      GotoXY(offset, 1);
    } else {
      GotoXY(1, offset);
    }
    WriteText(text);
  };
  if (ShowEnds) {
    put(1, CharStr(Glyphs[first], 1));
    put(length, CharStr(Glyphs[first + 2], 1));
  }
  const std::uint8_t attr = TextAttr;
  TextAttr = static_cast<std::uint8_t>(ThumbColor);
  // In the one-column window of a vertical bar the thumb's text runs downwards.
  put(PositionToOffset() + 1, Thumb);
  TextAttr = attr;
  FillChar = saved_fill;
}

void TScrollBar::HandleMouse(TEvent& e) {
  // The copy keeps the event as it arrived, whatever the base handler does to e.
  const TEvent arrived = e;
  TControl::HandleMouse(e);
  const bool pressed = arrived.What & EventMouseDown;
  const bool dragged = (arrived.What & EventMouseMove) && arrived.Mouse.Buttons != 0;
  if (!Visible || !Shown || !(pressed || dragged) ||
      !Contains(arrived.Mouse.Column, arrived.Mouse.Row))
    return;
  // The offset is zero-based from the bar's first screen cell, as OffsetToPosition expects.
  const int offset = Horizontal() ? arrived.Mouse.Column - ScreenBounds.X
                                  : arrived.Mouse.Row - ScreenBounds.Y;
  const std::int32_t p = OffsetToPosition(offset);
  // Moving within one position sends no command.
  if (p == Position) return;
  SetPosition(p);
  PutCommand(kCommandScrollBar, this);
}

void TScrollBar::ApplyTheme(TConfigFile& file) {
  TControl::ApplyTheme(file);
  // The current thumb, given as hex codes, is the default, so a missing key leaves it as it is.
  Thumb = file.GetCodes("THUMB", StrToHexCodes(Thumb, false));
  std::int16_t color = static_cast<std::int16_t>(ThumbColor);
  file.GetIntegers("THUMBCOLOR", &color, 1);
  ThumbColor = static_cast<std::uint16_t>(color);
  std::int16_t glyphs[kScrollGlyphCount];
  // Going through uint8_t keeps character codes above 127 as 128 to 255 instead of negatives.
  std::transform(std::begin(Glyphs), std::end(Glyphs), glyphs,
                 [](char c) { return static_cast<std::int16_t>(static_cast<std::uint8_t>(c)); });
  file.GetIntegers("DISPLAY", glyphs, kScrollGlyphCount);
  std::transform(std::begin(glyphs), std::end(glyphs), Glyphs,
                 [](std::int16_t g) { return static_cast<char>(g); });
  ReadBool(file, "ENDS", ShowEnds);
  ReadBool(file, "ENDOVER", EndOver);
}

}  // namespace velkore
