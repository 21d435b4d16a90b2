/*
 * Reads PSF console fonts by unpacking them with the host's gzip and parsing the header bytes
 * itself, without the code under test. ReadConsoleFont accepts either header form, checks that
 * every glyph is present and keeps the glyph block; RawConsoleFont finds a font in the console
 * font directory and keeps its first 256 glyphs when they are 8 wide.
 */
#include "console_fonts.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace suite_test {
namespace {

// Gives whatever gzip writes to its standard output, or an empty string when the pipe cannot be
// opened.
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
  // Builds the value from the highest byte down, so the byte at `at` is the least significant: 01
  // 02 00 00 gives 0x0201 = 513.
  for (int i = 3; i >= 0; --i) value = value << 8 | static_cast<std::uint8_t>(bytes[at + i]);
  return value;
}

}  // namespace

ConsoleFont ReadConsoleFont(const std::string& path) {
  const std::string psf = Gunzip(path);
  ConsoleFont font;
  std::size_t offset = 0, count = 0;
  if (psf.size() >= 4 && psf[0] == 0x36 && psf[1] == 0x04) {  // PSF1: 4-byte header
    offset = 4;
    count = psf[2] & 1 ? 512 : 256;
    font.width = 8;
    font.height = static_cast<std::uint8_t>(psf[3]);
    font.glyph_bytes = font.height;
  } else if (psf.size() >= 32 && psf.compare(0, 4, "\x72\xb5\x4a\x86") == 0) {  // PSF2
    offset = Le32(psf, 8);
    count = Le32(psf, 16);
    font.glyph_bytes = Le32(psf, 20);
    font.height = static_cast<int>(Le32(psf, 24));
    font.width = static_cast<int>(Le32(psf, 28));
  }
  // A header of neither kind leaves glyph_bytes at 0 and so gives an empty font; a PSF1 file of
  // 256 glyphs 16 high must hold at least 4 + 4096 bytes.
  if (font.glyph_bytes == 0 || psf.size() < offset + count * font.glyph_bytes) return {};
  font.glyphs = psf.substr(offset, count * font.glyph_bytes);
  return font;
}

std::string RawConsoleFont(const std::string& file_name) {
  const std::string path = "/usr/share/consolefonts/" + file_name;
  if (!std::filesystem::exists(path)) return {};
  const ConsoleFont font = ReadConsoleFont(path);
  // Only 8-wide fonts qualify, because each glyph row must be exactly one byte.
  if (font.width != 8 || font.glyphs.size() < 256 * font.glyph_bytes) return {};
  return font.glyphs.substr(0, 256 * font.glyph_bytes);
}

}  // namespace suite_test
