// The 8-byte event record every input source delivers and every control reads: what
// happened, and 6 bytes whose meaning depends on the kind.
#pragma once

#include <cstdint>

#include "commands.h"
#include "event_reference.h"  // the 32-bit references a command's Info holds

namespace velkore {

// Event kinds (What). The four low bits are the mouse's: any of them makes a mouse event.
inline constexpr std::uint16_t EventNone = 0x0000;
inline constexpr std::uint16_t EventMouseDown = 0x0001;
inline constexpr std::uint16_t EventMouseUp = 0x0002;
inline constexpr std::uint16_t EventMouseMove = 0x0004;
inline constexpr std::uint16_t EventMouse = 0x000F;
inline constexpr std::uint16_t EventKey = 0x0010;
inline constexpr std::uint16_t EventCommand = 0x0100;
inline constexpr std::uint16_t EventSystem = 0x0400;

// System event codes.
inline constexpr std::uint16_t SystemRequestPressed = 2;
inline constexpr std::uint16_t SystemRequestReleased = 3;
inline constexpr std::uint16_t SystemPrintScreen = 4;
inline constexpr std::uint16_t SystemBreak = 5;
inline constexpr std::uint16_t SystemToneStep = 11;

struct TMouseEventData {
  std::uint8_t Buttons;      // bit 0 left, bit 1 right, bit 2 middle
  std::uint8_t Double;       // 1: this press came within DoubleClickTicks of the last one
  std::uint8_t Column, Row;  // 1-based screen cell
  std::uint16_t Unused;
};
struct TKeyEventData {
  std::uint16_t Shift;   // the BIOS flags word without the toggles and the pause state
  std::uint16_t RawKey;  // the key before translation, 0 when the key map left it alone
  std::uint16_t Key;     // the character, or scan code x 256 for a key without one
};
struct TCommandEventData {
  std::uint16_t Command;
  std::uint16_t InfoLow, InfoHigh;  // a 32-bit reference, kept in two halves
  std::uint32_t Info() const { return std::uint32_t{InfoHigh} << 16 | InfoLow; }
  void SetInfo(std::uint32_t info) {
    InfoLow = static_cast<std::uint16_t>(info);
    InfoHigh = static_cast<std::uint16_t>(info >> 16);
  }
};
struct TSystemEventData {
  std::uint16_t Code;
  std::uint16_t DataLow, DataHigh;
  std::uint32_t Data() const { return std::uint32_t{DataHigh} << 16 | DataLow; }
  void SetData(std::uint32_t data) {
    DataLow = static_cast<std::uint16_t>(data);
    DataHigh = static_cast<std::uint16_t>(data >> 16);
  }
};

// What, then 6 bytes whose meaning depends on the kind.
struct TEvent {
  std::uint16_t What;
  union {
    TMouseEventData Mouse;
    TKeyEventData Keyboard;
    TCommandEventData Message;
    TSystemEventData System;
  };
};
static_assert(sizeof(TEvent) == 8);

// The empty event: What 0, command 1, the rest 0.
void ClearEvent(TEvent& e);

}  // namespace velkore
