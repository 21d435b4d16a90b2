// The video ROM's built-in fonts, in code page 437 order, one byte per scan line with
// the leftmost dot in bit 7. The build makes them from the machine's console fonts
// (/usr/share/consolefonts, package console-setup-linux; rom_fonts/make_rom_fonts.cpp).
// The 256 glyphs of each height all differ but the blanks 00h, 20h and FFh, because mode
// 13h reads a character back by its pixels. The console glyphs keep their right column
// free where a gap belongs, so the 9-dot alternate tables hold only their end mark.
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
