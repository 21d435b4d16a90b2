/*
 * Draws a check box that cycles through states: a box built from StateFormat around the current
 * state's character, then Pad and the caption. Trigger adds one to State through SetState, which
 * wraps to 0 past the last state character. Draw paints the whole box in state 0's colour and then
 * repaints only the state character in that state's own colour. ApplyTheme replaces the
 * characters, colours, pad and format from the theme file.
 */
#include "check_box.h"

#include <algorithm>

#include "format_text.h"
#include "text_screen.h"

namespace velkore {

namespace {

constexpr std::uint8_t kCheckBoxDisabledColor = 0x78;

}  // namespace

// One attribute per state character, each the current text attribute, so both default states look
// alike until a theme gives STATE.COLOR.
TCheckBox::TCheckBox(TControl* owner, const ShortText& name) : TPanel(owner, name) {
  StateColors = CharStr(static_cast<char>(TextAttr), StateChars.Length());
  Colors[kColorDisabled] = kCheckBoxDisabledColor;
  // The caption lights up with the focus, as an edit field does under the pointer.
  const auto normal = static_cast<std::uint8_t>(Colors[kColorNormal]);
  // The focused colour is the normal one with its halves exchanged, so the background becomes the
  // text colour.
  Colors[kColorFocused] =
      static_cast<std::uint16_t>(ForegroundAsBackground(normal) << 4 | normal >> 4);
  ClassCommand = kCommandCheckbox;
}

void TCheckBox::HandleEvent(TEvent& e) {
  if (Enabled && Shown && KeyboardPress(*this, e, false)) {
    ClearEvent(e);
    Trigger();
    return;
  }
  TPanel::HandleEvent(e);
}

TCheckBox::~TCheckBox() {
  TearDown();
}

ShortText TCheckBox::ClassName(const ShortText& query) const {
  return ClassNameOf<TPanel>(*this, "TCheckBox", query);
}

// At counts from 1, so state 1 of the default " X" shows 'X'.
char TCheckBox::StateChar() const {
  // A theme may leave no state characters: the box then shows a blank.
  return State < StateChars.Length() ? StateChars.At(State + 1) : ' ';
}

ShortText TCheckBox::Box() const {
  return FormatText(StateFormat, {CharStr(StateChar(), 1)});
}

std::uint8_t TCheckBox::ColorOfState(int state) const {
  if (StateColors.Empty()) return static_cast<std::uint8_t>(Colors[kColorNormal]);
  // A state past the last colour takes the last one: with two colours, state 3 reads the second.
  return static_cast<std::uint8_t>(StateColors.At(std::min(state + 1, StateColors.Length())));
}

int TCheckBox::DisplayWidth() {
  return Box().Length() + GetText().Length() + Pad.Length();
}

bool TCheckBox::IsChecked() const {
  return State > 0;
}

std::uint16_t TCheckBox::GetState() const {
  return State;
}

void TCheckBox::SetState(std::uint16_t state) {
  if (state == State) return;
  // This is how Trigger wraps: with " X", state 1 + 1 = 2 is not below 2 and becomes 0.
  State = state < StateChars.Length() ? state : 0;
  Redraw();
}

void TCheckBox::Trigger() {
  SetState(static_cast<std::uint16_t>(State + 1));
  TControl::Trigger();
}

void TCheckBox::AdjustSize() {
  if (!AutoSize) return;
  TRect design = DesignBounds;
  design.Width = static_cast<std::int16_t>(DisplayWidth());
  SetDesignBounds(design);
}

void TCheckBox::Draw() {
  const std::uint8_t caption_color = TextAttr;
  const int width = WindowWidth();
  const ShortText box = Truncate(Box(), width);
  TextAttr = Enabled ? ColorOfState(0) : static_cast<std::uint8_t>(Colors[kColorDisabled]);
  GotoXY(1, 1);
  WriteText(box);
  // Where "%0" lands in the box: its place in the template, counted from the ";".
  const int column = PosFrom("%0", StateFormat, 1) - PosFrom(";", StateFormat, 1);
  // With the default "0;[%0]" the ";" is at 2 and "%0" at 4, so the state character goes to column
  // 2, inside the brackets; a column outside the box skips the recolouring.
  if (Enabled && column >= 1 && column <= box.Length()) {
    TextAttr = ColorOfState(State);
    GotoXY(column, 1);
    WriteText(CharStr(StateChar(), 1));
  }
  TextAttr = caption_color;
  if (box.Length() >= width) return;
  ShortText rest = Pad;
  AppendCapped(rest, GetText());
  GotoXY(box.Length() + 1, 1);
  WriteText(Truncate(rest, width - box.Length()));
}

void TCheckBox::ApplyTheme(TConfigFile& file) {
  TPanel::ApplyTheme(file);
  StateColors = file.GetCodes("STATE.COLOR", StrToHexCodes(StateColors, false));
  StateChars = file.GetCodes("STATE.CHAR", StrToHexCodes(StateChars, false));
  Pad = file.GetCodes("STATE.PAD", StrToHexCodes(Pad, false));
  StateFormat = file.GetValue("STATE.CHECK", StateFormat);
}

}  // namespace velkore
