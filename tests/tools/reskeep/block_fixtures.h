// Resource blocks built byte by byte for the tests.
#pragma once

#include <cstdint>
#include <string>

namespace suite_test {

std::string Le16(std::uint16_t value);
std::string Le32(std::uint32_t value);

// A file entry: header, name with its zero byte, data.
std::string FileEntry(const std::string& name, const std::string& data, std::uint32_t time = 0,
                      char attributes = '\x20');
std::string Trailer(std::uint32_t start, std::uint32_t recorded_size);
// The host bytes followed by a block of the given entries.
std::string WithBlock(const std::string& host, const std::string& entries);

}  // namespace suite_test
