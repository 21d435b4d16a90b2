/*
 * Backs the real-mode address space with one zero-filled static byte array of kMemoryBytes and
 * keeps the 256 interrupt vectors in a separate table, both created on first use. Every byte
 * access goes through RealPointer, and word accesses split into two byte accesses, low byte first.
 * Writing memory at 0000:0000 does not change what GetInterruptVector returns.
 */
#include "pc_memory.h"

#include <array>

namespace velkore::machine {
namespace {

std::array<std::uint8_t, kMemoryBytes>& Memory() {
  static std::array<std::uint8_t, kMemoryBytes> memory{};
  return memory;
}

std::array<std::uint32_t, 256>& Vectors() {
  static std::array<std::uint32_t, 256> vectors = [] {
    std::array<std::uint32_t, 256> table{};
    // Each vector points at an IRET in the BIOS segment, as after power-on.
    table.fill(0xF000u << 16 | 0xFF53u);
    return table;
  }();
  return vectors;
}

}  // namespace

std::uint32_t GetInterruptVector(std::uint8_t number) { return Vectors()[number]; }

void SetInterruptVector(std::uint8_t number, std::uint32_t address) { Vectors()[number] = address; }

std::uint8_t* RealPointer(std::uint16_t segment, std::uint16_t offset) {
  // The highest address, FFFFh:FFFFh, is linear 10FFEFh, below kMemoryBytes (110000h), so every
  // segment:offset lands inside the array.
  return Memory().data() + Linear(segment, offset);
}

std::uint8_t* FarPointer(std::uint32_t segment_offset) {
  return RealPointer(static_cast<std::uint16_t>(segment_offset >> 16),
                     static_cast<std::uint16_t>(segment_offset));
}

std::uint8_t PeekByte(std::uint16_t segment, std::uint16_t offset) {
  return *RealPointer(segment, offset);
}

std::uint16_t PeekWord(std::uint16_t segment, std::uint16_t offset) {
  // The offset wraps within the segment: a word at offset FFFFh takes its high byte from offset
  // 0000h.
  return static_cast<std::uint16_t>(PeekByte(segment, offset) |
                                    PeekByte(segment, static_cast<std::uint16_t>(offset + 1)) << 8);
}

void PokeByte(std::uint16_t segment, std::uint16_t offset, std::uint8_t value) {
  *RealPointer(segment, offset) = value;
}

void PokeWord(std::uint16_t segment, std::uint16_t offset, std::uint16_t value) {
  PokeByte(segment, offset, static_cast<std::uint8_t>(value));
  PokeByte(segment, static_cast<std::uint16_t>(offset + 1), static_cast<std::uint8_t>(value >> 8));
}

}  // namespace velkore::machine
