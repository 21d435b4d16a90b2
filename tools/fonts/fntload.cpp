// FNTLOAD: makes a font file the display's text font, or puts the ROM font back with
// "reset" (ASCII letters folded, checked before any file is opened). The display is
// touched only once the whole file has been read (ReadToolFont, the metadata not
// printed): then it is powered on, set to mode 3, given the font (1110h) and the cursor
// refreshed. A failed read never powers the display on, so the kept display stays as it
// was. The machine keeps its display for the next program (display_state.h), and on a
// Linux virtual console the console itself gets the font too.
//
// A PSF font (gzip-compressed or not) is taken as well, told by its first bytes. On a
// Linux virtual console it goes whole into the console, as the console's own loader
// puts it there: any width and height up to 32, 256 or 512 glyphs, its Unicode map. The
// virtual PC's text mode takes it only when it is 256 glyphs 8 pixels wide, in code page
// 437 order through its Unicode table; any other is not loaded there, and FNTLOAD says
// why. Everything else is read as a font file, with that read's messages and codes.
#include <algorithm>
#include <optional>
#include <string>
#include <string_view>

#include "font_tool.h"
#include "gzip_data.h"
#include "machine_services.h"
#include "psf_font.h"
#include "standard_options.h"
#include "video_bios.h"

namespace velkore::fonts {
namespace {

namespace video = machine::video;

constexpr std::uint8_t kTextMode = 0x03;
constexpr std::uint16_t kHiddenCursor = 0x2000;

// The word compared after a to z became A to Z, as DOS-era code upper-cased; any other
// byte stays as it is.
bool IsResetCommand(std::string_view argument) {
  constexpr std::string_view kReset = "RESET";
  return std::ranges::equal(argument, kReset, [](char a, char b) {
    return (a >= 'a' && a <= 'z' ? static_cast<char>(a - 'a' + 'A') : a) == b;
  });
}

void SetTextMode() {
  machine::PowerOnDisplay();
  video::SetMode(kTextMode);
}

// The cursor shape read, hidden, then set again: the controller takes the lines anew for
// the new character height.
void RefreshCursor() {
  const std::uint16_t shape = video::GetCursor(0).shape;
  video::SetCursorShape(kHiddenCursor);
  video::SetCursorShape(shape);
}

std::span<const std::uint8_t> AsBytes(const std::string& bytes) {
  return {reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()};
}

// The PSF font in the file, uncompressed; nullopt when the file holds none (or cannot be
// read whole), so that it is read as a font file.
std::optional<std::string> PsfContent(const std::string& path) {
  ToolFile file;
  if (!file.OpenForReading(path)) return std::nullopt;
  const long size = file.Size();
  if (size < 4 || static_cast<unsigned long>(size) > kLargestFontInput) return std::nullopt;
  std::string bytes(static_cast<std::size_t>(size), '\0');
  if (!file.Read(bytes.data(), bytes.size()) || !file.Close()) return std::nullopt;
  std::string content, error;
  if (IsGzip(AsBytes(bytes))) {
    if (!Gunzip(AsBytes(bytes), kLargestFontInput, content, error)) return std::nullopt;
    bytes = std::move(content);
  }
  if (!IsPsf(AsBytes(bytes))) return std::nullopt;
  return bytes;
}

// Each single character the console's map can hold (16 bits) under its glyph.
std::vector<machine::ConsoleMapEntry> ConsoleMap(const GlyphFont& font) {
  std::vector<machine::ConsoleMapEntry> map;
  for (int glyph = 0; glyph < font.GlyphCount(); ++glyph) {
    for (const char32_t c : font.codes[glyph].singles) {
      if (c <= 0xFFFF) map.push_back({static_cast<std::uint16_t>(c), static_cast<std::uint16_t>(glyph)});
    }
  }
  return map;
}

// The font into the virtual PC's text mode, which holds 256 glyphs 8 pixels wide in
// code page 437 order.
void LoadIntoTextMode(const std::string& psf, int height) {
  const ForeignRead cp437 = ReadPsf(AsBytes(psf));
  SetTextMode();
  video::LoadUserFont(cp437.font.bitmap.data(), static_cast<std::uint8_t>(height), 256, 0, 0, true);
  RefreshCursor();
}

int LoadPsf(const std::string& psf) {
  const GlyphFontRead read = ReadPsfFont(AsBytes(psf));
  if (!read.Succeeded()) return ReportError(read.error);
  const GlyphFont& font = read.font;
  PrintLine("Font dimensions: " + std::to_string(font.width) + "x" + std::to_string(font.height));
  PrintLine("Font size: " + std::to_string(font.bitmap.size()));
  if (font.GlyphCount() != kGlyphCount) PrintLine("Glyphs: " + std::to_string(font.GlyphCount()));
  const bool on_console = machine::OnLinuxConsole();
  if (on_console && !machine::LoadWholeConsoleFont(font.width, font.height, font.GlyphCount(),
                                                   font.bitmap.data(), ConsoleMap(font))) {
    return ReportError("The console did not take the font.");
  }
  const std::string refusal = FontFileRefusal(font.width, font.height, font.GlyphCount());
  if (refusal.empty()) {
    LoadIntoTextMode(psf, font.height);
    return kToolSuccess;
  }
  const std::string why = "The virtual PC's text mode takes 256 glyphs 8 pixels wide; this font has " +
                          std::to_string(font.GlyphCount()) + " glyphs of " + std::to_string(font.width) +
                          "x" + std::to_string(font.height) + ", so it is not loaded there.";
  if (!on_console) return ReportError(why);
  PrintLine(why);
  return kToolSuccess;
}

const machine::ProgramUsage kUsage(
    "Usage: FNTLOAD font-file | reset\nMakes the font file the text font; reset puts the ROM font "
    "back.\nA PSF font (.psf, .psf.gz) goes whole into a Linux virtual console, and into the text "
    "mode when it is 256 glyphs 8 pixels wide.\n");

int Run(int argc, char** argv) {
  if (argc > 1 && IsResetCommand(argv[1])) {
    SetTextMode();
    machine::RestoreConsoleFont();
    return kToolSuccess;
  }
  if (argc > 1) {
    if (const std::optional<std::string> psf = PsfContent(argv[1])) return LoadPsf(*psf);
  }
  ToolFont font;
  int exit_code = kToolSuccess;
  if (!ReadToolFont(argc, argv,
                    {.usage = "Please Specify a Velkore font file to load or the reset command.",
                     .print_lines = false},
                    font, exit_code)) {
    return exit_code;
  }
  const auto height = static_cast<std::uint8_t>(font.header.height);
  SetTextMode();
  video::LoadUserFont(font.bitmap.data(), height, 256, 0, 0, true);
  RefreshCursor();
  machine::LoadConsoleFont(font.bitmap.data(), height);
  return kToolSuccess;
}

}  // namespace
}  // namespace velkore::fonts

int main(int argc, char** argv) { velkore::fonts::RunTool(argc, argv, velkore::fonts::Run); }
