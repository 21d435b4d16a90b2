#include "console_fonts.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace suite_test {
namespace {

std::string Gunzip(const std::string& path) {
  std::string command = "gzip -dc '" + path + "'";
  std::FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return {};
  std::string bytes;
  char buffer[4096];
  for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) {
    bytes.append(buffer, got);
  }
  pclose(pipe);
  return bytes;
}

std::uint32_t Le32(const std::string& bytes, std::size_t at) {
  std::uint32_t value = 0;
  for (int i = 3; i >= 0; --i) value = value << 8 | static_cast<std::uint8_t>(bytes[at + i]);
  return value;
}

}  // namespace

std::string RawConsoleFont(const std::string& file_name) {
  const std::string path = "/usr/share/consolefonts/" + file_name;
  if (!std::filesystem::exists(path)) return {};
  const std::string psf = Gunzip(path);
  std::size_t offset = 0, height = 0;
  if (psf.size() >= 4 && psf[0] == 0x36 && psf[1] == 0x04) {  // PSF1: 4-byte header
    offset = 4;
    height = static_cast<std::uint8_t>(psf[3]);
  } else if (psf.size() >= 32 && psf.compare(0, 4, "\x72\xb5\x4a\x86") == 0) {  // PSF2
    offset = Le32(psf, 8);
    height = Le32(psf, 24);
    if (Le32(psf, 20) != height || Le32(psf, 28) != 8) return {};  // bytes per glyph, width
  }
  if (height == 0 || psf.size() < offset + 256 * height) return {};
  return psf.substr(offset, 256 * height);
}

}  // namespace suite_test
