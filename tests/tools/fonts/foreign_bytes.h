// Bytes of other font formats built by hand for the converter's tests.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <span>
#include <string>

namespace suite_test {

inline std::span<const std::uint8_t> AsBytes(const std::string& bytes) {
  return {reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()};
}

// A 32-bit field in the little-endian order of PSF headers.
inline std::string Le32(std::uint32_t value) {
  std::string bytes;
  for (int i = 0; i < 4; ++i) bytes += static_cast<char>(value >> 8 * i & 0xFF);
  return bytes;
}

// A file a reader must refuse, and the reason it must give.
struct HostileFile {
  std::string name;
  std::string bytes;
  std::string error;
};

inline std::string HostileFileName(const testing::TestParamInfo<HostileFile>& info) {
  return info.param.name;
}

}  // namespace suite_test
