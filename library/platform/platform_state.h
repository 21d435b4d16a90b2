// Saving and restoring the text output state: the small window record that a control
// keeps while it draws, and the whole record of the platform layer that a program saves
// at start and puts back when it gives the screen back.
#pragma once

#include <cstdint>

#include "window_state.h"

namespace velkore {

// The fields in the order of the record. The keyboard and mouse fields belong to the
// input layer, which saves and restores them with the rest.
struct PlatformState {
  bool BreakPassThrough = false, PrintScreenPassThrough = false, SysReqPassThrough = false;
  bool DirectVideo = true, UpdateCursor = true, ScrollEnabled = true, ControlChars = true;
  bool MouseReset = false, ExtendedKeyboard = false, TabEndsEdit = false;
  std::uint16_t VideoMode = 0;
  std::uint8_t TextAttr = 0x07;
  char FillChar = ' ';
  std::uint8_t InsertMode = 1;
  std::uint16_t WindMin = 0, WindMax = 0, ScreenMax = 0, FontHeightCopy = 0;
  std::uint8_t FontHeight = 8;
  const std::uint8_t* FontPointer = nullptr;
  bool MousePresent = false;
  std::uint16_t MouseShift = 0;
  std::uint32_t DoubleClickTicks = 0;
  std::uint16_t MouseCenterX = 0, MouseCenterY = 0;
  std::uint16_t CursorShape = 0;
  bool BlinkEnabled = true;
  std::uint16_t WhereX = 1, WhereY = 1;
};

void SavePlatformState(PlatformState& state);
// Switches the video mode back when it differs (which reads the state again), then puts
// back the window, cursor position, cursor shape and blinking where they differ, then
// every other field. CharHeight stays as the BIOS reports it rather than the saved
// FontHeight: the editing cursor is drawn from it, so it must describe the screen as it
// is. A state saved in a user-font mode (a character height other than 8, 14 and 16 that
// equals the saved FontHeight, with a font pointer) comes back through a mode set with
// the user font; a user font of 8, 14 or 16 lines comes back as the ROM font of that
// height, as the state cannot tell the two apart.
void RestorePlatformState(const PlatformState& state);

}  // namespace velkore
