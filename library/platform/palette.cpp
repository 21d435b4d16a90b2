/*
 * Thin wrappers over the video BIOS give DAC blocks, the palette registers and the ROM font
 * addresses. Both fades share one loop: it paces eight DAC writes on timer tick boundaries, and
 * each write is a copy of the caller's palette shifted right.
 */
#include "palette.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "timer_reads.h"
#include "video_bios.h"

namespace velkore {
namespace {

void WaitForNextTick() {
  const std::uint32_t start = machine::timer::ReadTickCount();
  while (machine::timer::ReadTickCount() == start) {
  }
}

// The eight tick-paced steps; `shift(k)` is how far step k shifts each component.
template <typename Shift>
void Fade(std::uint8_t first, std::uint16_t count, const std::uint8_t* palette, Shift shift) {
  // Keeps the range inside the 256 DAC colours: first 250 with count 10 becomes 6 colours.
  count = static_cast<std::uint16_t>(std::min<int>(count, 256 - first));
  const std::uint8_t* colours = palette + 3 * first;
  std::vector<std::uint8_t> step(3u * count);
  // Starting on a tick boundary gives the first step a whole tick.
  WaitForNextTick();
  for (int k = 1; k <= 8; ++k) {
    for (std::size_t i = 0; i < step.size(); ++i) {
      // FadeOut's step 8 shifts by 8, so every component (at most 63) becomes 0; FadeIn's step 8
      // shifts by 0, giving the palette itself.
      step[i] = static_cast<std::uint8_t>(colours[i] >> shift(k));
    }
    SetDacBlock(first, count, step.data());
    WaitForNextTick();
  }
}

}  // namespace

void GetDacBlock(std::uint8_t first, std::uint16_t count, std::uint8_t* buffer) {
  machine::video::GetDacBlock(first, count, buffer);
}

void SetDacBlock(std::uint8_t first, std::uint16_t count, const std::uint8_t* buffer) {
  machine::video::SetDacBlock(first, count, buffer);
}

void GetPaletteRegisters(std::uint8_t* buffer) {
  // Bytes the BIOS leaves unwritten keep FFh.
  std::memset(buffer, 0xFF, 17);
  machine::video::GetAllPaletteRegisters(buffer);
}

void FadeOut(std::uint8_t first, std::uint16_t count, const std::uint8_t* palette) {
  Fade(first, count, palette, [](int k) { return k; });
}

void FadeIn(std::uint8_t first, std::uint16_t count, const std::uint8_t* palette) {
  Fade(first, count, palette, [](int k) { return 8 - k; });
}

std::uint32_t RomFontPointer(std::uint8_t which) {
  // The request is the font index plus 2, so index 0 asks for request 2.
  return machine::video::GetFontInformation(static_cast<std::uint8_t>(which + 2)).address;
}

}  // namespace velkore
