#include "video_rom.h"

#include <algorithm>
#include <cstring>

#include "bios_data_area.h"
#include "pc_memory.h"
#include "rom_fonts.h"

namespace velkore::machine::rom {
namespace {

template <std::size_t N>
void PutBytes(std::uint16_t offset, const std::array<std::uint8_t, N>& bytes) {
  std::memcpy(RealPointer(kVideoRomSegment, offset), bytes.data(), N);
}

}  // namespace

void LoadRomImages() {
  // The system ROM from F000:0000 to the top of the address space, A20 wrap included.
  std::uint8_t* system = RealPointer(kSystemRomSegment, 0);
  std::fill(system, RealPointer(0, 0) + kMemoryBytes, 0);
  // The interrupt vectors point at an IRET here, as after power-on.
  PokeByte(kSystemRomSegment, 0xFF53, 0xCF);

  std::uint8_t* video = RealPointer(kVideoRomSegment, 0);
  std::fill(video, video + 0x8000, 0);
  // Option ROM header: signature 55h AAh and the size in 512-byte blocks (32 KiB).
  video[0] = 0x55;
  video[1] = 0xAA;
  video[2] = 0x40;
  PutBytes(kFont8x16, kRomFont8x16);
  PutBytes(kFont8x14, kRomFont8x14);
  PutBytes(kFont8x8, kRomFont8x8);
  PutBytes(kAlternate9x14, kRomAlternate9x14);
  PutBytes(kAlternate9x16, kRomAlternate9x16);
  // The save pointer table: seven far pointers (parameter table, dynamic save area,
  // alphanumeric and graphics character set overrides, secondary table, two reserved),
  // all null: this BIOS has no overrides in force.
  bda::SetWord(bda::kSavePointer, kSavePointerTable);
  bda::SetWord(bda::kSavePointer + 2, kVideoRomSegment);
}

void PutRomText(std::uint16_t segment, std::uint16_t offset, std::string_view text) {
  std::uint8_t* at = RealPointer(segment, offset);
  std::uint8_t* end = RealPointer(0, 0) + kMemoryBytes;
  const std::size_t room = static_cast<std::size_t>(end - at);
  std::memcpy(at, text.data(), std::min(room, text.size()));
}

}  // namespace velkore::machine::rom
