/*
 * The machine's whole address space lives in one zero-filled static array of kMemoryBytes.
 * RealPointer turns a segment:offset pair into a pointer into it through Linear, and the peek and
 * poke helpers build on RealPointer, storing words low byte first.
 */
#include "pc_memory.h"

#include <array>

namespace velkore::machine {
namespace {

std::array<std::uint8_t, kMemoryBytes>& Memory() {
  static std::array<std::uint8_t, kMemoryBytes> memory{};
  return memory;
}

}  // namespace

std::uint8_t* RealPointer(std::uint16_t segment, std::uint16_t offset) {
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
  // The high byte's offset wraps inside the segment: a word at offset FFFFh takes its high byte
  // from offset 0000h of the same segment.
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
