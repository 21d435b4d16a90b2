// FNTLOAD: makes a font file the display's text font, or puts the ROM font back with
// "reset" (ASCII letters folded, checked before any file is opened). The display is
// touched only once the whole file has been read (ReadToolFont, the metadata not
// printed): then it is powered on, set to mode 3, given the font (1110h) and the cursor
// refreshed. A failed read never powers the display on, so the kept display stays as it
// was. The machine keeps its display for the next program (display_state.h), and on a
// Linux virtual console the console itself gets the font too.
#include <algorithm>
#include <string_view>

#include "display_state.h"
#include "font_tool.h"
#include "linux_console_font.h"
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

const machine::ProgramUsage kUsage(
    "Usage: FNTLOAD font-file | reset\nMakes the font file the text font; reset puts the ROM font "
    "back.\n");

int Run(int argc, char** argv) {
  if (argc > 1 && IsResetCommand(argv[1])) {
    SetTextMode();
    machine::RestoreConsoleFont();
    return kToolSuccess;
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
