#include "crt_device.h"

#include <algorithm>
#include <cstdlib>
#include <string_view>
#include <utility>

#include "console_stream.h"
#include "line_editor.h"
#include "text_input.h"
#include "text_output.h"
#include "text_screen.h"

namespace velkore {
namespace {

// The console stream gets CR and backspace as they are, for the terminal to obey.
void EchoControl(char c) {
  if (ConsoleEcho()) machine::console::Write(std::string_view(&c, 1));
}

// Whether anything will show or read the screen a command-line program's output is
// drawn on: a picture of it asked for at the end, or an input script, whose steps may
// dump it. Its front-end shows nothing while it runs.
bool ScreenKept() {
  for (const char* setting : {"VPC_SCREEN_TEXT", "VPC_SCREEN_PNG", "VPC_INPUT", "VPC_INPUT_FILE"}) {
    const char* value = std::getenv(setting);
    if (value != nullptr && *value != '\0') return true;
  }
  return false;
}

// A command-line program's output into a file or a pipe goes to the console stream only:
// nobody sees the screen it would be drawn on, and drawing every line of a long listing
// costs more than the rest of it. The cursor still moves as over drawn text, so the
// positions a program reads stay the same. A terminal keeps the screen drawn.
bool DrawsOutput() {
  static const bool screen_unseen = !machine::console::IsTerminal() && !ScreenKept();
  return !ConsoleEcho() || !screen_unseen;
}

// Where the first of the control characters stands, npos when none does: a search for
// each (memchr, many bytes a step), which a line of text passes far sooner than
// find_first_of, which looks each character up in the set.
template <char... kControls>
std::size_t FirstOf(std::string_view text) {
  std::size_t first = text.npos;
  ((first = std::min(first, text.find(kControls))), ...);
  return first;
}

// Each character is drawn (WriteChars), except the three control characters the device
// obeys while ControlChars is on: CR, LF and backspace. LF is the host's line end, which stands for DOS's
// CR LF, so it starts a new line at the window's left edge.
void WriteToCrt(std::string_view text) {
  const bool draw = DrawsOutput();
  // The hardware cursor moves once, to where the text ends: moving it after each
  // character would cost more than writing the character, and nobody sees it between.
  // Over text that is not drawn it follows only when next needed (PassText).
  const bool update_cursor = std::exchange(UpdateCursor, UpdateCursor && !draw);
  while (!text.empty()) {
    // A run of characters to draw, up to the next control character obeyed; text that
    // is not drawn takes its line ends along.
    const std::size_t run = !ControlChars ? text.npos
                            : draw        ? FirstOf<'\r', '\n', '\b'>(text)
                                          : FirstOf<'\r', '\b'>(text);
    if (draw) {
      WriteChars(text.substr(0, run));
    } else {
      PassText(text.substr(0, run));
    }
    if (run == text.npos) break;
    const char c = text[run];
    text.remove_prefix(run + 1);
    switch (c) {
      case '\r':
        EchoControl(c);
        GotoXY(1, WhereY());
        break;
      case '\n':
        NewLine();
        break;
      default:  // backspace
        EchoControl(c);
        GotoXY(WhereX() - 1, WhereY());
        break;
    }
  }
  UpdateCursor = update_cursor;
  if (UpdateCursor && draw) SyncCursor();
  machine::console::Flush();
}

}  // namespace

void InstallCrtDevice() {
  SetTextDevice(WriteToCrt);
  SetInputDevice(ReadInputLine);
}
void RemoveCrtDevice() {
  CatchUpHardwareCursor();
  SetTextDevice(nullptr);
  SetInputDevice(nullptr);
}

}  // namespace velkore
