// The resident font program that PINFONT writes: a .COM image assembled at build time
// from resident/resident_font.asm, and the places in it that PINFONT fills. The offsets
// cannot drift from the code: the assembly's expect_offset lines stop nasm when the
// layout moves, embed_template.cmake refuses an image of another size, and
// pinfont_template.cpp checks the size and the fixed bytes again with static_assert.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace velkore::fonts {

inline constexpr std::size_t kResidentProgramSize = 6732;
// File offset 0 is loaded at memory offset 100h, behind the 256-byte program prefix.
inline constexpr std::size_t kComLoadOffset = 0x100;
// Bytes per character of the auxiliary character generator table: the font's height.
inline constexpr std::size_t kResidentHeightOffset = 54;
// The bitmap, followed by the message text.
inline constexpr std::size_t kResidentFontOffset = 64;
// The installer; a message text that reaches it continues at the end of the file.
inline constexpr std::size_t kResidentInstallerOffset = 6208;
// The font area holds 256 glyphs of at most this many rows.
inline constexpr int kMaxResidentHeight = 24;

// The template: the program with the default height 16, an empty font and no text.
std::span<const std::uint8_t, kResidentProgramSize> ResidentFontProgram();

}  // namespace velkore::fonts
