// The BIOS data area at segment 0040h: the fields the video BIOS and the timer keep
// there, under the offsets every PC reference gives them. Programs read them to learn
// the mode and geometry the BIOS set up; the BIOS services write them.
#pragma once

#include <cstdint>

#include "pc_memory.h"

namespace velkore::machine::bda {

inline constexpr std::uint16_t kSegment = 0x0040;

inline constexpr std::uint16_t kVideoMode = 0x49;        // byte: current mode number
inline constexpr std::uint16_t kColumns = 0x4A;          // word: text columns
inline constexpr std::uint16_t kPageSize = 0x4C;         // word: bytes per video page
inline constexpr std::uint16_t kPageOffset = 0x4E;       // word: start of the active page
inline constexpr std::uint16_t kCursorPositions = 0x50;  // 8 words: column, row per page
inline constexpr std::uint16_t kCursorShape = 0x60;      // word: start line high, end low
inline constexpr std::uint16_t kActivePage = 0x62;       // byte
inline constexpr std::uint16_t kCrtcPort = 0x63;         // word: 3D4h colour, 3B4h mono
inline constexpr std::uint16_t kModeControl = 0x65;      // byte: bit 5 = attribute blinks
inline constexpr std::uint16_t kColorSelect = 0x66;      // byte: CGA palette register
inline constexpr std::uint16_t kTickCount = 0x6C;        // dword: ticks since midnight
inline constexpr std::uint16_t kMidnightFlag = 0x70;     // byte: the count passed midnight
inline constexpr std::uint16_t kRowsMinusOne = 0x84;     // byte
inline constexpr std::uint16_t kCharHeight = 0x85;       // word: scan lines per character
inline constexpr std::uint16_t kVideoControl = 0x87;     // byte: bit 0 = no cursor emulation
inline constexpr std::uint16_t kSwitches = 0x88;         // byte: EGA feature switches
inline constexpr std::uint16_t kVgaFlags = 0x89;         // byte: bit 4 = 400-line text
inline constexpr std::uint16_t kSavePointer = 0xA8;      // far pointer: save pointer table

inline constexpr std::uint8_t kModeControlBlink = 0x20;

inline std::uint8_t Byte(std::uint16_t field) {
  return PeekByte(kSegment, field);
}
inline std::uint16_t Word(std::uint16_t field) {
  return PeekWord(kSegment, field);
}
inline void SetByte(std::uint16_t field, std::uint8_t value) {
  PokeByte(kSegment, field, value);
}
inline void SetWord(std::uint16_t field, std::uint16_t value) {
  PokeWord(kSegment, field, value);
}

}  // namespace velkore::machine::bda
