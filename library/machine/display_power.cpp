/*
 * Chooses the front-end a run's display uses, from VPC_DISPLAY and what standard input and output
 * are, and powers the display on and off around it. StartDisplay hands OpenDisplay a chooser
 * rather than a front-end, so OpenDisplay decides when the choice is made. StopDisplay flushes
 * waiting console bytes before CloseDisplay and writes the held output after it.
 */
#include "display_power.h"

#include <unistd.h>

#include <memory>
#include <string>

#include "console_stream.h"
#include "display_settings.h"
#include "dos_system.h"
#include "headless_front_end.h"
#include "host_input.h"
#include "screen_dumps.h"
#include "window_module.h"
#ifndef __EMSCRIPTEN__
#include "terminal.h"
#endif

namespace velkore::machine {
namespace {

using display_settings::Get;
using display_settings::Refuse;

#ifndef __EMSCRIPTEN__
// Both ends must be terminals, and TERM must name one that takes escapes; when TERM is unset or
// "dumb", automatic falls through to the window or headless.
bool OnTerminal() {
  const std::string term = Get("TERM");
  return isatty(STDIN_FILENO) && isatty(STDOUT_FILENO) && !term.empty() && term != "dumb";
}
#endif

// The window's title: the program's name, as DOS knows it.
std::string ProgramTitle() {
  std::string name = dos::ProgramPath();
  // With no backslash, find_last_of gives npos and npos + 1 wraps to 0, so a bare name stays
  // whole; "C:\GAMES\RUN.EXE" becomes "RUN".
  name.erase(0, name.find_last_of('\\') + 1);
  if (name.ends_with(".EXE")) name.resize(name.size() - 4);
  return name;
}

AspectCorrection AspectSetting() {
  const std::string aspect = Get("VPC_ASPECT");
  if (aspect == "4:3") return AspectCorrection::kFourThree;
  if (!aspect.empty() && aspect != "native") {
    Refuse("VPC_ASPECT: \"" + aspect + "\" is not native or 4:3");
  }
  return AspectCorrection::kNone;
}

std::unique_ptr<FrontEnd> ChooseFrontEnd(DisplayUse use) {
  const std::string choice = Get("VPC_DISPLAY");
  const bool automatic = choice.empty() || choice == "auto";
  // Only a full-screen run checks the name; a console run gets headless whatever VPC_DISPLAY says.
  if (use == DisplayUse::kFullScreen && !automatic && choice != "terminal" &&
      choice != "sdl" && choice != "headless") {
    Refuse("VPC_DISPLAY: no front-end called \"" + choice + "\" (auto, terminal, sdl or headless)");
  }
#ifdef __EMSCRIPTEN__
  if (use == DisplayUse::kFullScreen && choice == "terminal") {
    Refuse("VPC_DISPLAY: a web page has no terminal");
  }
#else
  if (use == DisplayUse::kFullScreen && (choice == "terminal" || (automatic && OnTerminal()))) {
    return OpenTerminalFrontEnd();
  }
#endif
  // Every path that does not take the terminal comes here, so both the window and headless get the
  // final screen files.
  PrepareFinalScreenFiles();
  if (use == DisplayUse::kFullScreen && (choice == "sdl" || automatic)) {
    std::string why_not;
    if (auto window = OpenWindow(ProgramTitle(), AspectSetting(), why_not)) return window;
    if (choice == "sdl") Refuse("VPC_DISPLAY: " + why_not);
    // Unseen and unreachable, the program would wait for keys forever (a job started
    // from cron, say); headless asked for by name runs all the same.
    if (!InputCanComeUnseen()) {
      Refuse("nothing to show the screen on and nothing to read keys from: standard input "
             "and output are not both a terminal; " + why_not + "; standard input gives no "
             "keys and VPC_INPUT no script. VPC_DISPLAY=headless runs the program unseen all "
             "the same.");
    }
  }
  return std::make_unique<HeadlessFrontEnd>();
}

}  // namespace

void StartDisplay(DisplayUse use) {
  OpenDisplay(use, [use] { return ChooseFrontEnd(use); });
}

void StopDisplay() {
  console::Flush();
  CloseDisplay();
  // Comes after CloseDisplay, once the front-end has given the terminal back, so the held output
  // is written to it rather than held again.
  console::WriteHeldOutput();
}

}  // namespace velkore::machine
