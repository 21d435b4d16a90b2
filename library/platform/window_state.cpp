/*
 * Saves and restores the text window, cursor position, attribute, fill character and cursor shape;
 * the cursor is window-relative, so the window is put back before GotoXY.
 */
#include "window_state.h"

#include "text_screen.h"

namespace velkore {

void SaveWindowState(WindowState& state) {
  state.TextAttr = TextAttr;
  state.FillChar = FillChar;
  state.WindMin = WindMin;
  state.WindMax = WindMax;
  state.CursorX = static_cast<std::uint16_t>(WhereX());
  state.CursorY = static_cast<std::uint16_t>(WhereY());
  state.CursorShape = GetCursorShape();
}

void RestoreWindowState(const WindowState& state) {
  if (state.WindMin != WindMin || state.WindMax != WindMax) {
    // Unpacks 0-based row x 256 + column into Window's 1-based x and y: a WindMin of 0x0502 gives
    // x 3, y 6.
    Window((state.WindMin & 0xFF) + 1, (state.WindMin >> 8) + 1, (state.WindMax & 0xFF) + 1,
           (state.WindMax >> 8) + 1);
  }
  GotoXY(state.CursorX, state.CursorY);
  TextAttr = state.TextAttr;
  FillChar = state.FillChar;
  SetCursorShape(state.CursorShape);
}

}  // namespace velkore
