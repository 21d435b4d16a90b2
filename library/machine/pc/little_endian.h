// The PC's byte order, for file formats written on it: numbers are stored lowest byte
// first. Read from bytes already checked to be there; appended to a growing file image.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace velkore::machine {

inline std::uint16_t ReadLittleEndian16(const unsigned char* bytes) {
  return static_cast<std::uint16_t>(bytes[0] | bytes[1] << 8);
}

inline std::uint32_t ReadLittleEndian32(const unsigned char* bytes) {
  return std::uint32_t{bytes[0]} | std::uint32_t{bytes[1]} << 8 | std::uint32_t{bytes[2]} << 16 |
         std::uint32_t{bytes[3]} << 24;
}

// Appends the low `size` bytes of `value` (1 to 4), lowest first.
inline void AppendLittleEndian(std::string& out, std::uint32_t value, std::size_t size) {
  for (std::size_t i = 0; i < size; ++i) out += static_cast<char>(value >> (8 * i) & 0xFF);
}

}  // namespace velkore::machine
