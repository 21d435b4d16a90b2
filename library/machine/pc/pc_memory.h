// The real-mode address space the programs look at: the interrupt vector table, the
// BIOS data area, the video memory at A000h and B000h/B800h and the ROMs, addressed by
// segment and offset as an 8086 forms addresses (segment x 16 + offset). The 64 KiB
// above the first megabyte are there too, because FFFFh:FFFFh (and the ROM search at
// FFE0h) reach past 1 MiB when the A20 line is open.
#pragma once

#include <cstddef>
#include <cstdint>

namespace velkore::machine {

inline constexpr std::size_t kMemoryBytes = 0x110000;

// Segments the video hardware and the firmware occupy.
inline constexpr std::uint16_t kGraphicsSegment = 0xA000;  // mode 13h frame buffer
inline constexpr std::uint16_t kMonoTextSegment = 0xB000;  // mode 7
inline constexpr std::uint16_t kColorTextSegment = 0xB800;
inline constexpr std::uint16_t kVideoRomSegment = 0xC000;  // video BIOS and its fonts
inline constexpr std::uint16_t kSystemRomSegment = 0xF000;

inline constexpr std::uint32_t Linear(std::uint16_t segment, std::uint16_t offset) {
  return std::uint32_t{segment} * 16 + offset;
}

// A host pointer to the byte at segment:offset.
std::uint8_t* RealPointer(std::uint16_t segment, std::uint16_t offset);
// The same for a far address held as segment x 65536 + offset (an interrupt vector).
std::uint8_t* FarPointer(std::uint32_t segment_offset);

std::uint8_t PeekByte(std::uint16_t segment, std::uint16_t offset);
std::uint16_t PeekWord(std::uint16_t segment, std::uint16_t offset);  // little-endian
void PokeByte(std::uint16_t segment, std::uint16_t offset, std::uint8_t value);
void PokeWord(std::uint16_t segment, std::uint16_t offset, std::uint16_t value);

// The interrupt vector table: a vector as segment:offset (DOS reads and sets them with
// interrupt 21h AH=35h and AH=25h). The table starts with addresses in the BIOS segment;
// programs that hook an interrupt set them.
std::uint32_t GetInterruptVector(std::uint8_t number);
void SetInterruptVector(std::uint8_t number, std::uint32_t address);

}  // namespace velkore::machine
