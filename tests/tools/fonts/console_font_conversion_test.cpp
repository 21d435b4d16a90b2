// Every console font installed here (/usr/share/consolefonts) through FONTCONV: each one
// 8 pixels wide or narrower becomes a font file whose glyph for each code page 437 code
// is the font's first glyph that its Unicode table gives that code's character; wider
// ones are refused. The table is read by the console tools' own psfxtable, so the check
// does not share the converter's reading of it.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <sstream>

#include "console_fonts.h"
#include "cp437.h"
#include "program_runner.h"

namespace suite_test {
namespace {

namespace fs = std::filesystem;

const fs::path kConsoleFonts = "/usr/share/consolefonts";

std::string CommandOutput(const std::string& command) {
  std::string out;
  std::FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return out;
  char buffer[4096];
  for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
    out.append(buffer, got);
  pclose(pipe);
  return out;
}

bool HasPsfxtable() {
  return std::system("command -v psfxtable >/dev/null 2>&1") == 0;
}

// The first glyph psfxtable lists for each single character ("0x041\tU+0041 U+0391";
// sequences are joined by commas and show no single character).
std::map<char32_t, std::size_t> FirstGlyphs(const fs::path& font) {
  std::map<char32_t, std::size_t> first;
  std::istringstream table(CommandOutput("gzip -dc '" + font.string() + "' | psfxtable -nt -ot -"));
  for (std::string line; std::getline(table, line);) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    std::string glyph, character;
    fields >> glyph;
    while (fields >> character) {
      if (character.find(',') == std::string::npos && character.starts_with("U+")) {
        first.emplace(std::stoul(character.substr(2), nullptr, 16), std::stoul(glyph, nullptr, 16));
      }
    }
  }
  return first;
}

// The font file's bitmap the font should give.
std::string ExpectedBitmap(const ConsoleFont& font, const std::map<char32_t, std::size_t>& first) {
  const auto mask = static_cast<char>(0xFF << (8 - font.width));
  std::string bitmap;
  for (const char32_t c : velkore::machine::kCp437ToUnicode) {
    const auto found = first.find(c);
    for (int row = 0; row < font.height; ++row) {
      bitmap += found == first.end()
                    ? '\0'
                    : static_cast<char>(font.glyphs[found->second * font.glyph_bytes + row] & mask);
    }
  }
  return bitmap;
}

TEST(ConsoleFontConversionTest, EveryInstalledFontMatchesGlyphForGlyph) {
  if (!fs::is_directory(kConsoleFonts))
    GTEST_SKIP() << kConsoleFonts << " is missing (console-setup-linux)";
  if (!HasPsfxtable()) GTEST_SKIP() << "psfxtable is missing (kbd)";
  int converted = 0, refused = 0;
  for (const auto& entry : fs::directory_iterator(kConsoleFonts)) {
    if (!entry.path().string().ends_with(".psf.gz")) continue;
    SCOPED_TRACE(entry.path().filename().string());
    const ConsoleFont font = ReadConsoleFont(entry.path());
    ASSERT_FALSE(font.glyphs.empty());
    const RunResult run =
        RunProgram({.program = "fontconv", .args = {entry.path().string(), "OUT.FNT"}});
    if (font.width > 8) {
      EXPECT_EQ(run.status, 1);
      EXPECT_NE(run.out.find("ERROR: The glyphs are " + std::to_string(font.width) +
                             " pixels wide; a font file holds 8.\n"),
                std::string::npos)
          << run.out;
      EXPECT_EQ(run.files.count("OUT.FNT"), 0u);
      ++refused;
      continue;
    }
    ASSERT_EQ(run.status, 0) << run.out;
    const std::string& file = run.files.at("OUT.FNT");
    const std::string bitmap = ExpectedBitmap(font, FirstGlyphs(entry.path()));
    // The font file: magic, no metadata, width 8 and the font's height before the bitmap.
    ASSERT_EQ(file.size(), 13 + bitmap.size());
    const std::string dimensions = {'\0', 8, static_cast<char>(font.height)};
    EXPECT_EQ(file.substr(10, 3), dimensions);
    EXPECT_EQ(file.substr(13), bitmap);
    ++converted;
  }
  EXPECT_GT(converted, 0);
  RecordProperty("converted", converted);
  RecordProperty("refused", refused);
}

}  // namespace
}  // namespace suite_test
