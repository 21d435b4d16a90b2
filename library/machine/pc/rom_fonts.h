// The video ROM's built-in fonts, in code page 437 order, one byte per scan line with
// the leftmost dot in bit 7. The build makes them from the machine's console fonts
// (rom_fonts/make_rom_fonts.cpp).
#pragma once

#include <array>
#include <cstdint>

namespace velkore::machine {

extern const std::array<std::uint8_t, 256 * 8> kRomFont8x8;
extern const std::array<std::uint8_t, 256 * 14> kRomFont8x14;
extern const std::array<std::uint8_t, 256 * 16> kRomFont8x16;

// The 9-dot alternate tables a VGA BIOS keeps for its 9-dot text modes: entries of a
// character code and its replacement glyph, ended by a code 0.
extern const std::array<std::uint8_t, 1> kRomAlternate9x14;
extern const std::array<std::uint8_t, 1> kRomAlternate9x16;

}  // namespace velkore::machine
