// The small window record a control keeps while it draws, or the idle hook while it
// runs: the text window, the cursor and the attributes, saved and put back.
#pragma once

#include <cstdint>

namespace velkore {

struct WindowState {
  std::uint8_t TextAttr = 0x07;
  char FillChar = ' ';
  std::uint16_t WindMin = 0, WindMax = 0;
  std::uint16_t CursorX = 1, CursorY = 1;  // window-relative
  std::uint16_t CursorShape = 0;
};

void SaveWindowState(WindowState& state);
// Re-applies the window only when it differs, then the cursor position, then the
// attribute, fill character and cursor shape.
void RestoreWindowState(const WindowState& state);

}  // namespace velkore
