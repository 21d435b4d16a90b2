// The VGA's colour registers as programs use them: DAC blocks, the attribute palette,
// fading a range of colours out to black or in from black in eight timer ticks, and the
// addresses of the ROM fonts.
#pragma once

#include <cstdint>

namespace velkore {

// A DAC colour is three bytes (red, green, blue, 0 to 63); colour i of a palette buffer
// is at byte 3 x i.
void GetDacBlock(std::uint8_t first, std::uint16_t count, std::uint8_t* buffer);
void SetDacBlock(std::uint8_t first, std::uint16_t count, const std::uint8_t* buffer);

// The 16 palette registers and the overscan register: 17 bytes, FFh where the BIOS
// gives nothing.
void GetPaletteRegisters(std::uint8_t* buffer);

// Eight steps, one per timer tick, from the first tick boundary on: each component
// becomes the palette's shifted right by the step (FadeOut) or by 8 minus the step
// (FadeIn). `palette` holds colour i at byte 3 x i. The tick count is read as a program
// reads it, so the waits between steps sleep.
void FadeOut(std::uint8_t first, std::uint16_t count, const std::uint8_t* palette);
void FadeIn(std::uint8_t first, std::uint16_t count, const std::uint8_t* palette);

// The far address (segment x 10000h + offset) of a ROM font: 0 the 8x14 font, 1 the 8x8
// font (characters 0 to 127), 2 the 8x8 font (128 to 255), 3 the 9x14 alternate table,
// 4 the 8x16 font, 5 the 9x16 alternate table.
std::uint32_t RomFontPointer(std::uint8_t which);

}  // namespace velkore
