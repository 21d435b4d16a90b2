// The ROMs as programs see them: the video BIOS's fonts and tables at segment C000h
// and the system BIOS at F000h, whose identification texts tell an emulator apart.
#pragma once

#include <cstdint>
#include <string_view>

namespace velkore::machine::rom {

// Where the video ROM keeps its fonts (segment C000h).
inline constexpr std::uint16_t kFont8x16 = 0x1000;
inline constexpr std::uint16_t kFont8x14 = 0x2000;
inline constexpr std::uint16_t kFont8x8 = 0x2E00;  // 2 KiB; the upper half is at +400h
inline constexpr std::uint16_t kAlternate9x14 = 0x3600;
inline constexpr std::uint16_t kAlternate9x16 = 0x3610;
inline constexpr std::uint16_t kSavePointerTable = 0x3700;

// Lays the ROM images into memory as at power-on: the video ROM with its fonts, the
// save pointer table and a system ROM whose identification texts are empty, so no
// emulator is recognised.
void LoadRomImages();

// Puts a text into the system ROM area (segments F000h to FFFFh), as a test does to
// make the machine look like an emulator.
void PutRomText(std::uint16_t segment, std::uint16_t offset, std::string_view text);

// Far address (segment x 65536 + offset) of a place in the video ROM.
inline constexpr std::uint32_t VideoRomAddress(std::uint16_t offset) {
  return 0xC000u << 16 | offset;
}

}  // namespace velkore::machine::rom
