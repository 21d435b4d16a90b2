#include "crt_device.h"

#include <string_view>

#include "console_stream.h"
#include "line_editor.h"
#include "text_input.h"
#include "text_output.h"
#include "text_screen.h"

namespace velkore {
namespace {

constexpr char kBackspace = 8;

// The console stream gets CR and backspace as they are, for the terminal to obey.
void EchoControl(char c) {
  if (ConsoleEcho()) machine::console::Write(std::string_view(&c, 1));
}

// Each character goes to WriteChar, except the three control characters the device
// obeys while ControlChars is on. LF is the host's line end, which stands for DOS's
// CR LF, so it starts a new line at the window's left edge.
void WriteToCrt(std::string_view text) {
  for (char c : text) {
    if (!ControlChars) {
      WriteChar(c);
      continue;
    }
    switch (c) {
      case '\r':
        EchoControl(c);
        GotoXY(1, WhereY());
        break;
      case '\n':
        NewLine();
        break;
      case kBackspace:
        EchoControl(c);
        GotoXY(WhereX() - 1, WhereY());
        break;
      default:
        WriteChar(c);
        break;
    }
  }
  machine::console::Flush();
}

}  // namespace

void InstallCrtDevice() {
  SetTextDevice(WriteToCrt);
  SetInputDevice(ReadInputLine);
}
void RemoveCrtDevice() {
  SetTextDevice(nullptr);
  SetInputDevice(nullptr);
}

}  // namespace velkore
