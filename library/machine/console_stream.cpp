#include "console_stream.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <string>
#include <utility>

#include "cp437.h"
#include "display.h"
#include "display_settings.h"
#include "dos_files.h"
#ifndef __EMSCRIPTEN__
#include "terminal.h"
#endif

namespace velkore::machine::console {
namespace {

struct Pending {
  std::string unwritten;  // console output not yet written
  std::string held;       // console output waiting for the terminal
};

Pending& Output() {
  static Pending pending;
  return pending;
}

void WriteStdout(std::string_view bytes) {
  std::uint32_t done = 0;
  dos::WriteFile(dos::kStdOut, bytes.data(), static_cast<std::uint32_t>(bytes.size()), done);
}

struct ConsoleState {
  bool terminal = false;  // standard output is a terminal: text shows as glyphs there
  bool erases = false;    // a terminal that takes erase and return sequences
  bool colours = false;   // and colours
  bool at_line_start = true;
  int attribute = -1;  // the colours in force on the terminal, -1 for its defaults
  int wanted = 0x07;   // the colours the next characters should have
};

#ifdef __EMSCRIPTEN__
bool TerminalHasColours() {
  return true;
}
#else
bool TerminalHasColours() {
  return TerminalShowsColours();
}
#endif

ConsoleState& Console() {
  static ConsoleState state = [] {
    ConsoleState s;
    s.terminal = isatty(STDOUT_FILENO) != 0;
    s.erases = s.terminal && display_settings::Get("TERM") != "dumb";
    s.colours = s.erases && TerminalHasColours();
    return s;
  }();
  return state;
}

// Console bytes are gathered, as the CRT device's 128-byte buffer gathers them, and
// go out at each line end, when the buffer fills and when the writer flushes.
constexpr std::size_t kConsoleBuffer = 128;

void Emit(std::string_view bytes) {
  Pending& p = Output();
  p.unwritten += bytes;
  if (p.unwritten.size() >= kConsoleBuffer) Flush();
}

// The PC's colour numbers on the terminal's 16 colours (SGR 30-37, 90-97, 40-47). The
// screen's black ground is the terminal's own, whatever its theme: dark grey text on
// black shows as dark grey on a white terminal, not on a black bar.
std::string Sgr(int attribute) {
  const auto ansi = [](int c) { return (c & 1) << 2 | (c & 2) | (c & 4) >> 2; };
  const int fg = attribute & 0x0F, bg = attribute >> 4 & 0x07;
  std::string sgr = "\x1b[0;" + std::to_string((fg & 8 ? 90 : 30) + ansi(fg));
  if (bg != 0) sgr += ";" + std::to_string(40 + ansi(bg));
  return sgr + "m";
}

void ApplyWantedAttribute() {
  ConsoleState& c = Console();
  // Light grey on black is the terminal's own default look (-1).
  const int wanted = c.wanted == 0x07 ? -1 : c.wanted;
  if (!c.colours || c.attribute == wanted) return;
  Emit(wanted == -1 ? "\x1b[0m" : Sgr(c.wanted));
  c.attribute = wanted;
}

// Text from the program as a terminal shows it: code page 437 in UTF-8, so bytes from
// 80h are their characters and the control characters the console does not obey are
// their glyphs too (a value holding ESC or BEL cannot drive the terminal). Line ends,
// backspace and tab keep their effect.
#ifdef __EMSCRIPTEN__
// A web page's log reads UTF-8, whatever the locale.
bool LocaleIsUtf8() { return true; }
#else
bool LocaleIsUtf8() { return TerminalShowsUtf8(); }
#endif

std::string TerminalText(std::string_view bytes) {
  std::string text;
  text.reserve(bytes.size());
  for (const char c : bytes) {
    const auto byte = static_cast<std::uint8_t>(c);
    const bool obeyed = byte == '\r' || byte == '\n' || byte == '\b' || byte == '\t';
    if ((byte >= 0x20 && byte < 0x7F) || obeyed) {
      text += c;
    } else if (LocaleIsUtf8()) {
      text += Cp437ToUtf8(byte);
    } else {
      text += Cp437ToAscii(byte);
    }
  }
  return text;
}

}  // namespace

void Write(std::string_view bytes) {
  if (bytes.empty()) return;
  ApplyWantedAttribute();
  // Even a terminal without colours obeys BEL and some escapes.
  if (Console().terminal) {
    Emit(TerminalText(bytes));
  } else {
    Emit(bytes);  // a pipe or a file gets the bytes as they are
  }
  Console().at_line_start = bytes.back() == '\n';
}

void SetAttribute(std::uint8_t attribute) {
  Console().wanted = attribute;
}

void ClearToLineEnd() {
  if (!Console().erases) return;
  ApplyWantedAttribute();
  Emit("\x1b[K");  // erases in the current background colour
}

void EndLine() {
  ConsoleState& c = Console();
  // Back to the default colours first, so the new line is not painted with them.
  if (c.colours && c.attribute != -1) {
    Emit("\x1b[0m");
    c.attribute = -1;
  }
  Emit("\n");
  c.at_line_start = true;
  Flush();
}

void ReturnToLineStart() {
  if (Console().erases) {
    Emit("\r");
    Console().at_line_start = true;
  } else if (!Console().at_line_start) {
    EndLine();
  }
}

void Flush() {
  Pending& p = Output();
  if (p.unwritten.empty()) return;
  if (FrontEndHoldsTerminal()) {
    p.held += p.unwritten;
  } else {
    WriteStdout(p.unwritten);
  }
  p.unwritten.clear();
}

void WriteHeldOutput() {
  if (!Output().held.empty()) WriteStdout(std::exchange(Output().held, {}));
}

bool AtLineStart() {
  return Console().at_line_start;
}

bool IsTerminal() {
  return isatty(STDOUT_FILENO) != 0;
}

int TerminalRows() {
  winsize size{};
  if (!isatty(STDOUT_FILENO) || ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0) return 0;
  return size.ws_row;
}

void ErrorLine(std::string_view text) {
  Flush();
  const std::string line =
      (isatty(STDERR_FILENO) ? TerminalText(text) : std::string(text)) + "\n";
  std::uint32_t done = 0;
  dos::WriteFile(dos::kStdErr, line.data(), static_cast<std::uint32_t>(line.size()), done);
}

}  // namespace velkore::machine::console
