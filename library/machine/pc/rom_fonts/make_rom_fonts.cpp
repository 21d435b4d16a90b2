// Build-time generator of the video ROM's fonts: make_rom_fonts CONSOLEFONTS_DIR OUTPUT
// [PSF_DIR]. With PSF_DIR the three fonts are also written there as PSF files
// (ROM8X8.PSF, ROM8X14.PSF, ROM8X16.PSF: 256 glyphs in code page 437 order, no Unicode
// table), for the web page's examples.
//
// The ROM's glyphs come from the machine's PSF console fonts of the VGA family (8 dots
// wide, 8, 14 and 16 lines). Those are stored in their own glyph order with a table
// saying which Unicode characters each glyph shows, so every code page 437 code is
// looked up by its Unicode character: first in the fonts that cover the code page
// best, then in the rest of the family. Only a glyph a font draws for that one
// character counts, so each of the 256 glyphs differs from every other except the
// three blanks. A handful of glyphs drawn here cover what no installed font draws.
#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "cp437.h"
#include "utf8_decoder.h"

namespace {

using Glyph = std::vector<std::uint8_t>;
using velkore::machine::DecodeUtf8Prefix;
using velkore::machine::Utf8Status;
using velkore::machine::Utf8Step;

struct ConsoleFont {
  int height = 0;
  std::map<char32_t, Glyph> glyphs;  // first glyph for each Unicode character
};

std::string ReadGzip(const std::filesystem::path& path) {
  std::string bytes;
  gzFile file = gzopen(path.c_str(), "rb");
  if (file == nullptr) return bytes;
  char buffer[8192];
  for (int got; (got = gzread(file, buffer, sizeof buffer)) > 0;) bytes.append(buffer, got);
  gzclose(file);
  return bytes;
}

std::uint32_t Le(const std::string& b, std::size_t at, int size) {
  std::uint32_t value = 0;
  for (int i = size - 1; i >= 0; --i) value = value << 8 | static_cast<std::uint8_t>(b[at + i]);
  return value;
}

// Decodes one UTF-8 character of a PSF2 table; returns 0 for a malformed one.
char32_t NextUtf8(const std::string& b, std::size_t& at) {
  const Utf8Step step = DecodeUtf8Prefix(std::string_view(b).substr(at));
  at += std::max<std::size_t>(step.length, 1);
  return step.status == Utf8Status::kComplete ? step.code_point : 0;
}

// Reads a PSF1 or PSF2 font with a Unicode table; nullopt for anything else. Only the
// single characters of each glyph's entry count, not its combining sequences.
std::optional<ConsoleFont> ReadConsoleFont(const std::filesystem::path& path) {
  const std::string b = ReadGzip(path);
  ConsoleFont font;
  std::size_t glyph_count = 0, offset = 0, glyph_bytes = 0;
  bool psf2 = false;
  if (b.size() >= 4 && b[0] == 0x36 && b[1] == 0x04) {
    const int mode = static_cast<std::uint8_t>(b[2]);
    if ((mode & 0x02) == 0) return std::nullopt;  // no Unicode table
    glyph_count = mode & 0x01 ? 512 : 256;
    font.height = static_cast<std::uint8_t>(b[3]);
    offset = 4;
    glyph_bytes = font.height;
  } else if (b.size() >= 32 && b.compare(0, 4, "\x72\xb5\x4a\x86") == 0) {
    if ((Le(b, 12, 4) & 1) == 0 || Le(b, 28, 4) != 8) return std::nullopt;
    psf2 = true;
    offset = Le(b, 8, 4);
    glyph_count = Le(b, 16, 4);
    glyph_bytes = Le(b, 20, 4);
    font.height = static_cast<int>(Le(b, 24, 4));
    if (glyph_bytes != static_cast<std::size_t>(font.height)) return std::nullopt;
  } else {
    return std::nullopt;
  }
  std::size_t at = offset + glyph_count * glyph_bytes;
  if (font.height == 0 || at > b.size()) return std::nullopt;
  for (std::size_t glyph = 0; glyph < glyph_count && at < b.size(); ++glyph) {
    const Glyph bits(b.begin() + offset + glyph * glyph_bytes,
                     b.begin() + offset + (glyph + 1) * glyph_bytes);
    bool in_sequence = false;
    while (at < b.size()) {
      char32_t c;
      if (psf2) {
        const auto byte = static_cast<std::uint8_t>(b[at]);
        if (byte == 0xFF) {
          ++at;
          break;
        }
        if (byte == 0xFE) {
          ++at;
          in_sequence = true;
          continue;
        }
        c = NextUtf8(b, at);
      } else {
        if (at + 2 > b.size()) {
          at = b.size();
          break;
        }
        c = Le(b, at, 2);
        at += 2;
        if (c == 0xFFFF) break;
        if (c == 0xFFFE) {
          in_sequence = true;
          continue;
        }
      }
      if (!in_sequence && c != 0) font.glyphs.emplace(c, bits);
    }
  }
  return font;
}

// Characters some fonts draw under a neighbouring code point: the pointers at 10h and
// 11h are often stored as the "black right/left-pointing triangle".
const std::map<char32_t, std::vector<char32_t>> kAliases = {
    {0x25BA, {0x25B6, 0x25B8}},
    {0x25C4, {0x25C0, 0x25C2}},
};

// Glyphs of our own for the code page 437 characters that the installed 8- and 14-line
// console fonts lack (peseta, reversed not, infinity, intersection, identical to) or
// draw wrongly: the 8-line fonts' tables point the Greek letters at neighbouring glyphs
// (alpha at the sharp s, pi at "identical to", Sigma at a box corner), and the 14-line
// ones point the superscript n at a copyright sign. These come before the console fonts.
const std::map<std::pair<int, int>, std::vector<const char*>> kOwnGlyphs = {
    {{8, 0x9E},
     {"###.....", "#..#.#..", "#..#.#..", "###.###.", "#....#..", "#....#..", "#.....#.",
      "........"}},
    {{8, 0xA9},
     {"........", "........", "........", "#######.", "#.......", "#.......", "........",
      "........"}},
    {{8, 0xE0},
     {"........", "........", ".###.##.", "##.###..", "##..##..", "##.###..", ".###.##.",
      "........"}},
    {{8, 0xE2},
     {"#######.", ".##...#.", ".##.....", ".##.....", ".##.....", ".##.....", "####....",
      "........"}},
    {{8, 0xE3},
     {"........", "#######.", ".##.##..", ".##.##..", ".##.##..", ".##.##..", ".##.##..",
      "........"}},
    {{8, 0xE4},
     {"#######.", "##...##.", ".##.....", "..##....", ".##.....", "##...##.", "#######.",
      "........"}},
    {{8, 0xE5},
     {"........", "........", ".######.", "##.##...", "##.##...", "##.##...", ".###....",
      "........"}},
    {{8, 0xE7},
     {"........", "........", ".######.", "##.##...", "...##...", "...##...", "...###..",
      "........"}},
    {{8, 0xE8},
     {"...#....", ".#####..", "##.#.##.", "##.#.##.", "##.#.##.", ".#####..", "...#....",
      "........"}},
    {{8, 0xE9},
     {"..###...", ".##.##..", "##...##.", "#######.", "##...##.", ".##.##..", "..###...",
      "........"}},
    {{8, 0xEA},
     {"..###...", ".##.##..", "##...##.", "##...##.", ".##.##..", ".##.##..", "###.###.",
      "........"}},
    {{8, 0xEB},
     {"..####..", ".##.....", "..##....", ".#####..", "##..##..", "##..##..", ".####...",
      "........"}},
    {{8, 0xEC},
     {"........", "........", ".##.##..", "#..#..#.", "#..#..#.", ".##.##..", "........",
      "........"}},
    {{8, 0xED},
     {"........", "...#....", ".#####..", "##.#.##.", "##.#.##.", ".#####..", "...#....",
      "...#...."}},
    {{8, 0xEE},
     {"........", "........", "..####..", ".##.....", ".####...", ".##.....", "..####..",
      "........"}},
    {{8, 0xEF},
     {"........", "..###...", ".#...#..", "#.....#.", "#.....#.", "#.....#.", "#.....#.",
      "........"}},
    {{8, 0xF0},
     {"........", "#######.", "........", "#######.", "........", "#######.", "........",
      "........"}},
    {{14, 0x9E},
     {"........", "........", "####....", "#...#.#.", "#...#.#.", "####.###", "#.....#.",
      "#.....#.", "#.....#.", "#.....#.", "#......#", "........", "........", "........"}},
    {{14, 0xA9},
     {"........", "........", "........", "........", "........", "........", "#######.",
      "#.......", "#.......", "#.......", "........", "........", "........", "........"}},
    {{14, 0xEC},
     {"........", "........", "........", "........", ".##.##..", "#..#..#.", "#..#..#.",
      "#..#..#.", ".##.##..", "........", "........", "........", "........", "........"}},
    {{14, 0xEF},
     {"........", "........", "..###...", ".#...#..", "#.....#.", "#.....#.", "#.....#.",
      "#.....#.", "#.....#.", "#.....#.", "#.....#.", "........", "........", "........"}},
    {{14, 0xF0},
     {"........", "........", "........", "#######.", "........", "........", "#######.",
      "........", "........", "#######.", "........", "........", "........", "........"}},
    {{14, 0xFC},
     {"........", "........", "#.##....", "##.##...", "##.##...", "##.##...", "##.##...",
      "........", "........", "........", "........", "........", "........", "........"}},
};

Glyph FromArt(const std::vector<const char*>& rows) {
  Glyph glyph;
  for (const char* row : rows) {
    std::uint8_t bits = 0;
    for (int x = 0; x < 8; ++x) bits = static_cast<std::uint8_t>(bits << 1 | (row[x] == '#'));
    glyph.push_back(bits);
  }
  return glyph;
}

// The fonts of one height, those covering code page 437 best first.
std::vector<ConsoleFont> FontsOfHeight(const std::filesystem::path& dir, int height) {
  const std::string suffix = "-VGA" + std::to_string(height) + ".psf.gz";
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    const std::string name = entry.path().filename().string();
    if (name.size() > suffix.size() && name.ends_with(suffix)) names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  for (const char* preferred : {"FullGreek", "Uni2"}) {
    const auto it = std::find(names.begin(), names.end(), preferred + suffix);
    if (it != names.end()) std::rotate(names.begin(), it, it + 1);
  }
  std::vector<ConsoleFont> fonts;
  for (const auto& name : names) {
    auto font = ReadConsoleFont(dir / name);
    if (font && font->height == height) fonts.push_back(std::move(*font));
  }
  return fonts;
}

// 00h, 20h and FFh (the no-break space) are the code page's blank cells.
bool IsBlank(int code) {
  return code == 0 || code == 0x20 || code == 0xFF;
}

using CodePageGlyphs = std::array<std::optional<Glyph>, 256>;

// The code page 437 glyphs a font draws itself. Many fonts give one glyph to several
// characters as a stand-in (the double-line box characters drawn with single lines,
// the triangles 1Eh and 1Fh drawn as the arrows 18h and 19h), and a few carry a table
// that points characters at the wrong glyphs; a glyph the font gives to two code page
// characters is right for at most one of them, so the font is asked for neither.
// Some fonts also list a character they draw as an empty cell; such cells count as
// missing.
CodePageGlyphs NativeGlyphs(const ConsoleFont& font) {
  CodePageGlyphs glyphs;
  std::map<Glyph, int> uses;
  for (int code = 0; code < 256; ++code) {
    if (IsBlank(code)) continue;
    std::vector<char32_t> wanted{velkore::machine::kCp437ToUnicode[code]};
    if (const auto alias = kAliases.find(wanted[0]); alias != kAliases.end()) {
      wanted.insert(wanted.end(), alias->second.begin(), alias->second.end());
    }
    for (char32_t c : wanted) {
      const auto it = font.glyphs.find(c);
      if (it == font.glyphs.end()) continue;
      const Glyph& glyph = it->second;
      if (std::all_of(glyph.begin(), glyph.end(), [](std::uint8_t bits) { return bits == 0; })) {
        continue;
      }
      glyphs[code] = glyph;
      ++uses[glyph];
      break;
    }
  }
  for (auto& glyph : glyphs) {
    if (glyph && uses[*glyph] > 1) glyph.reset();
  }
  return glyphs;
}

std::optional<Glyph> FindGlyph(const std::vector<CodePageGlyphs>& fonts, int height, int code) {
  if (IsBlank(code)) return Glyph(height, 0);
  if (const auto own = kOwnGlyphs.find({height, code}); own != kOwnGlyphs.end()) {
    return FromArt(own->second);
  }
  for (const auto& font : fonts) {
    if (font[code]) return font[code];
  }
  return std::nullopt;
}

// The ROM font of this height: its 256 glyphs in code page 437 order; nothing (said on
// standard error) when a code has no glyph.
std::optional<std::vector<Glyph>> RomFont(const std::filesystem::path& dir, int height) {
  std::vector<CodePageGlyphs> fonts;
  for (const auto& font : FontsOfHeight(dir, height)) fonts.push_back(NativeGlyphs(font));
  std::vector<Glyph> glyphs;
  for (int code = 0; code < 256; ++code) {
    const auto glyph = FindGlyph(fonts, height, code);
    if (!glyph) {
      std::fprintf(stderr, "make_rom_fonts: no %d-line glyph for code %02Xh\n", height, code);
      return std::nullopt;
    }
    glyphs.push_back(*glyph);
  }
  return glyphs;
}

void WriteSource(std::ofstream& out, const std::vector<Glyph>& glyphs, int height) {
  out << "const std::array<std::uint8_t, 256 * " << height << "> kRomFont8x" << height << " = {\n";
  for (int code = 0; code < 256; ++code) {
    char line[16];
    out << "   ";
    for (std::uint8_t bits : glyphs[static_cast<std::size_t>(code)]) {
      std::snprintf(line, sizeof line, " 0x%02X,", bits);
      out << line;
    }
    std::snprintf(line, sizeof line, "  // %02Xh\n", code);
    out << line;
  }
  out << "};\n\n";
}

// PSF version 1: magic 36h 04h, mode 0 (256 glyphs, no table), the height, the glyphs.
bool WritePsf(const std::filesystem::path& dir, const std::vector<Glyph>& glyphs, int height) {
  const std::filesystem::path path = dir / ("ROM8X" + std::to_string(height) + ".PSF");
  std::ofstream psf(path, std::ios::binary);
  psf.put(0x36).put(0x04).put(0).put(static_cast<char>(height));
  for (const Glyph& glyph : glyphs) {
    psf.write(reinterpret_cast<const char*>(glyph.data()), static_cast<std::streamsize>(glyph.size()));
  }
  psf.close();
  if (!psf) std::fprintf(stderr, "make_rom_fonts: cannot write %s\n", path.c_str());
  return static_cast<bool>(psf);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 && argc != 4) {
    std::fprintf(stderr, "usage: make_rom_fonts CONSOLEFONTS_DIR OUTPUT [PSF_DIR]\n");
    return 2;
  }
  const std::filesystem::path dir = argv[1];
  std::ofstream out(argv[2]);
  out << "// Generated by make_rom_fonts from the console fonts in " << dir.string()
      << ". Do not edit.\n#include \"rom_fonts.h\"\n\nnamespace velkore::machine {\n\n";
  for (int height : {8, 14, 16}) {
    const auto glyphs = RomFont(dir, height);
    if (!glyphs) return 1;
    WriteSource(out, *glyphs, height);
    if (argc == 4 && !WritePsf(argv[3], *glyphs, height)) return 1;
  }
  // The console fonts are drawn for 8-dot cells and keep their right column free where
  // a gap between characters belongs, so in a 9-dot cell no glyph needs replacing: the
  // alternate tables hold only their end mark.
  out << "const std::array<std::uint8_t, 1> kRomAlternate9x14 = {0};\n"
         "const std::array<std::uint8_t, 1> kRomAlternate9x16 = {0};\n\n"
         "}  // namespace velkore::machine\n";
  return out ? 0 : 1;
}
