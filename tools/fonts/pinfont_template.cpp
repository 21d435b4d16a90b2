/*
 * Hands out the assembled resident program and proves at compile time that its bytes match the
 * offsets PINFONT writes into.
 */
#include "pinfont_template.h"

#include "font_file.h"
#include "resident_font_program.h"

namespace velkore::fonts {
namespace {

constexpr const auto& kProgram = generated::kResidentFontProgram;

constexpr std::size_t JumpTarget() {
  const std::size_t after_jump = kComLoadOffset + 3;
  // Reads the jump's 16-bit little-endian displacement and adds it to the address after the 3-byte
  // jump, wrapping at 64 KiB: a displacement of 0x183D gives 0x103 + 0x183D = 0x1940, which is
  // 100h + 6208.
  return (after_jump + kProgram[1] + kProgram[2] * 256) & 0xFFFF;
}

// Any part of the font area that PINFONT leaves unwritten stays zero.
constexpr bool FontAreaIsEmpty() {
  for (std::size_t i = kResidentFontOffset; i < kResidentInstallerOffset; ++i) {
    if (kProgram[i] != 0) return false;
  }
  return true;
}

// The layout PINFONT writes into, checked against the assembled bytes.
static_assert(kProgram.size() == kResidentProgramSize);
static_assert(kProgram[0] == 0xE9 && JumpTarget() == kComLoadOffset + kResidentInstallerOffset,
              "the program must start with a near jump to the installer");
static_assert(kProgram[3] == 0x90);
static_assert(kProgram[kResidentHeightOffset] == 16, "bytes per character of the font table");
static_assert(kProgram[kResidentHeightOffset + 7] == 0x03 &&
                  kProgram[kResidentHeightOffset + 8] == 0xFF,
              "the font table must apply to mode 3 alone");
// 64 + 256 glyphs × 24 rows = 64 + 6144 = 6208.
static_assert(kResidentFontOffset + BitmapBytes(kMaxResidentHeight) == kResidentInstallerOffset,
              "the font area must end where the installer begins");
static_assert(FontAreaIsEmpty());
static_assert(kProgram[kResidentInstallerOffset] != 0, "the installer must start at its offset");

}  // namespace

std::span<const std::uint8_t, kResidentProgramSize> ResidentFontProgram() {
  return kProgram;
}

}  // namespace velkore::fonts
