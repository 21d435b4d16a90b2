/*
 * Builds resource blocks as little-endian bytes. FileEntry records are joined end to end, and
 * WithBlock places them after the host bytes and closes them with a trailer.
 */
#include "block_fixtures.h"

namespace suite_test {

std::string Le16(std::uint16_t value) {
  return std::string{static_cast<char>(value & 0xFF), static_cast<char>(value >> 8)};
}

std::string Le32(std::uint32_t value) {
  return Le16(static_cast<std::uint16_t>(value & 0xFFFF)) +
         Le16(static_cast<std::uint16_t>(value >> 16));
}

std::string FileEntry(const std::string& name, const std::string& data, std::uint32_t time,
                      char attributes) {
  // 17 counts the fixed 16-byte header plus the name's zero byte, so for "A.FNT" holding "aaaa"
  // the size field is 26.
  return Le16(1) + Le32(17 + name.size() + data.size()) + attributes + Le32(time) +
         Le32(data.size()) + static_cast<char>(name.size()) + name + '\0' + data;
}

std::string Trailer(std::uint32_t start, std::uint32_t recorded_size) {
  return Le16(0) + Le32(start) + Le32(recorded_size) + "XBINRSRCv2";
}

std::string WithBlock(const std::string& host, const std::string& entries) {
  // The trailer is 20 bytes and records where the block starts and the whole file's size: host
  // "MZ" with no entries gives start 2 and size 22.
  return host + entries + Trailer(host.size(), host.size() + entries.size() + 20);
}

}  // namespace suite_test
