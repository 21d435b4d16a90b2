#include "platform_state.h"

#include "events.h"
#include "text_screen.h"

namespace velkore {

void SavePlatformState(PlatformState& state) {
  state.DirectVideo = DirectVideo;
  state.UpdateCursor = UpdateCursor;
  state.ScrollEnabled = ScrollEnabled;
  state.ControlChars = ControlChars;
  state.VideoMode = VideoMode;
  state.TextAttr = TextAttr;
  state.FillChar = FillChar;
  state.InsertMode = InsertMode;
  state.WindMin = WindMin;
  state.WindMax = WindMax;
  state.ScreenMax = ScreenMax;
  state.FontHeightCopy = FontHeight;
  state.FontHeight = FontHeight;
  state.FontPointer = FontPointer;
  state.CursorShape = GetCursorShape();
  state.BlinkEnabled = BlinkEnabled();
  state.WhereX = static_cast<std::uint16_t>(WhereX());
  state.WhereY = static_cast<std::uint16_t>(WhereY());
  state.BreakPassThrough = BreakPassThrough;
  state.PrintScreenPassThrough = PrintScreenPassThrough;
  state.SysReqPassThrough = SysReqPassThrough;
  state.MouseReset = MouseReset;
  state.ExtendedKeyboard = ExtendedKeyboard;
  state.TabEndsEdit = TabEndsEdit;
  state.MousePresent = MousePresent;
  state.MouseShift = MouseShift;
  state.DoubleClickTicks = DoubleClickTicks;
}

namespace {

// The mode set that brings the saved screen back. Its character height names the font:
// 8, 14 and 16 are the ROM fonts; any other height was the user font's (a mode set with
// FFh), which is loaded again when the state holds that font.
std::uint16_t ModeSetFor(const PlatformState& state) {
  const int height = state.VideoMode >> 8;
  const bool rom_font = height == 8 || height == 14 || height == 16;
  if (rom_font || height != state.FontHeight || state.FontPointer == nullptr) {
    return state.VideoMode;
  }
  return static_cast<std::uint16_t>(0xFF00 | (state.VideoMode & 0xFF));
}

}  // namespace

void RestorePlatformState(const PlatformState& state) {
  if (state.VideoMode != VideoMode) {
    FontHeight = state.FontHeight;
    FontPointer = state.FontPointer;
    SetVideoMode(ModeSetFor(state));
  }
  if (state.WindMin != WindMin || state.WindMax != WindMax) {
    WindMin = state.WindMin;
    WindMax = state.WindMax;
  }
  if (state.WhereX != WhereX() || state.WhereY != WhereY()) GotoXY(state.WhereX, state.WhereY);
  if (state.CursorShape != GetCursorShape()) SetCursorShape(state.CursorShape);
  if (state.BlinkEnabled != BlinkEnabled()) SetBlink(state.BlinkEnabled);
  DirectVideo = state.DirectVideo;
  UpdateCursor = state.UpdateCursor;
  ScrollEnabled = state.ScrollEnabled;
  ControlChars = state.ControlChars;
  TextAttr = state.TextAttr;
  FillChar = state.FillChar;
  InsertMode = state.InsertMode;
  ScreenMax = state.ScreenMax;
  // CharHeight stays what the BIOS reports for the screen as it now is: the user font's
  // height says nothing about the ROM font a mode set may have loaded. (A state saved
  // with the user font in force brought that font back above, so there the two agree.)
  FontHeight = state.FontHeight;
  FontPointer = state.FontPointer;
  BreakPassThrough = state.BreakPassThrough;
  PrintScreenPassThrough = state.PrintScreenPassThrough;
  SysReqPassThrough = state.SysReqPassThrough;
  MouseReset = state.MouseReset;
  ExtendedKeyboard = state.ExtendedKeyboard;
  TabEndsEdit = state.TabEndsEdit;
  MousePresent = state.MousePresent;
  MouseShift = state.MouseShift;
  DoubleClickTicks = static_cast<std::uint16_t>(state.DoubleClickTicks);
}

}  // namespace velkore
