#include "terminal.h"

#include <unistd.h>

#include <string>

#include "display_settings.h"
#include "mouse_driver.h"
#include "terminal_capabilities.h"
#include "terminal_front_end.h"

namespace velkore::machine {
namespace {

using display_settings::Get;
using display_settings::Refuse;

// VPC_TERMINAL_PIXELS: whether the terminal is asked if it shows images (the default, but
// not on a Linux console, which shows none and would print the question), or told.
TerminalImages TerminalImagesSetting() {
  const std::string pixels = Get("VPC_TERMINAL_PIXELS");
  if (pixels == "off") return TerminalImages::kOff;
  if (pixels == "sixel") return TerminalImages::kSixel;
  if (pixels == "kitty") return TerminalImages::kKitty;
  if (!pixels.empty() && pixels != "auto") {
    Refuse("VPC_TERMINAL_PIXELS: \"" + pixels + "\" is not auto, off, sixel or kitty");
  }
  return Get("TERM") == "linux" ? TerminalImages::kOff : TerminalImages::kAsk;
}

// VPC_CTRL_Z: whether the terminal's suspend key stops a full-screen program (suspend,
// the default) or reaches it as the key it is on a PC (key).
bool CtrlZSuspendsSetting() {
  const std::string ctrl_z = Get("VPC_CTRL_Z");
  if (!ctrl_z.empty() && ctrl_z != "suspend" && ctrl_z != "key") {
    Refuse("VPC_CTRL_Z: \"" + ctrl_z + "\" is not suspend or key");
  }
  return ctrl_z != "key";
}

}  // namespace

std::unique_ptr<FrontEnd> OpenTerminalFrontEnd() {
  TerminalCapabilities capabilities = ReadTerminalCapabilities();
  capabilities.mouse = capabilities.mouse && mouse::Installed();
  capabilities.images = TerminalImagesSetting();
  capabilities.ctrl_z_suspends = CtrlZSuspendsSetting();
  return std::make_unique<TerminalFrontEnd>(STDIN_FILENO, STDOUT_FILENO, capabilities);
}

bool TerminalShowsColours() {
  return ReadTerminalCapabilities().depth != ColorDepth::kNone;
}

bool TerminalShowsUtf8() {
  return LocaleIsUtf8();
}

}  // namespace velkore::machine
