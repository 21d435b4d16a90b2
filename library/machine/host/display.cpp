#include "display.h"

#include <unistd.h>

#include <string>
#include <utility>

#include "console_stream.h"
#include "display_settings.h"
#include "display_state.h"
#include "dos_files.h"
#include "dos_system.h"
#include "frame_pacing.h"
#include "front_end_slot.h"
#include "headless_front_end.h"
#include "host_input.h"
#include "host_link.h"
#include "mouse_driver.h"
#include "screen_dumps.h"
#include "screen_snapshot.h"
#include "speaker_output.h"
#include "standard_output.h"
#include "video_bios.h"
#include "window_module.h"
#ifndef __EMSCRIPTEN__
#include "terminal_capabilities.h"
#include "terminal_front_end.h"
#endif

namespace velkore::machine {
namespace {

using display_settings::Get;
using display_settings::Refuse;

#ifndef __EMSCRIPTEN__
bool OnTerminal() {
  const std::string term = Get("TERM");
  return isatty(STDIN_FILENO) && isatty(STDOUT_FILENO) && !term.empty() && term != "dumb";
}
#endif

// The window's title: the program's name, as DOS knows it.
std::string ProgramTitle() {
  std::string name = dos::ProgramPath();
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

#ifndef __EMSCRIPTEN__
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
#endif

std::unique_ptr<FrontEnd> ChooseFrontEnd(DisplayUse use) {
  const std::string choice = Get("VPC_DISPLAY");
  const bool automatic = choice.empty() || choice == "auto";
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
    TerminalCapabilities capabilities = ReadTerminalCapabilities();
    capabilities.mouse = capabilities.mouse && mouse::Installed();
    capabilities.images = TerminalImagesSetting();
    capabilities.ctrl_z_suspends = CtrlZSuspendsSetting();
    return std::make_unique<TerminalFrontEnd>(STDIN_FILENO, STDOUT_FILENO, capabilities);
  }
#endif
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

// The hardware's frames, waits and speaker, and the dump steps of input scripts, come
// here from the moment the display is part of the program.
const bool g_connected = [] {
  host_link::ConnectDisplay(PresentDisplay, WaitForHostInput);
  host_link::ConnectSpeaker(SoundSpeaker);
  SetScreenDumper([](const std::string& name) { DumpScreen(name); });
  return true;
}();

}  // namespace

void StartDisplay(DisplayUse use) {
  StartSpeakerOutput();
  std::unique_ptr<FrontEnd> front_end = ChooseFrontEnd(use);
  // The kept display comes back within the front-end's rows too.
  video::LimitTextRows(front_end->MostTextRows());
  PowerOnDisplay();
  UseFrontEnd(std::move(front_end));
  // The screen's owner reads keys, not signals: a FIFO the user names must not hang it.
  if (use == DisplayUse::kFullScreen) dos::NeverWaitToOpen();
}

void UseFrontEnd(std::unique_ptr<FrontEnd> front_end) {
  ReplaceFrontEnd(std::move(front_end));
  RestartFramePacing();
  SetFrontEndInputSource([](std::vector<HostInput>& inputs) {
    FrontEnd* current = CurrentFrontEnd();
    return current != nullptr && current->TakeInput(inputs);
  });
}

bool FrontEndDrawsOwnGlyphs() {
  const FrontEnd* front_end = CurrentFrontEnd();
  return front_end != nullptr && front_end->DrawsOwnGlyphs();
}

bool FrontEndShowsColors() {
  const FrontEnd* front_end = CurrentFrontEnd();
  return front_end == nullptr || front_end->ShowsColors();
}

void UseSpeaker(std::function<void(double hertz)> speaker) {
  HearSpeakerIn(std::move(speaker));
}

void StopDisplay() {
  console::Flush();
  // The final screen's files may fail and say so, after what the program printed.
  dos::FlushStandardOutput();
  FinishSpeakerOutput();
  FrontEnd* front_end = CurrentFrontEnd();
  if (front_end == nullptr) return;
  if (front_end->HoldsTerminal()) front_end->Present(TakeSnapshot(front_end->ShowsPointer()));
  WriteFinalScreenFiles();
  ReplaceFrontEnd(nullptr);
  console::WriteHeldOutput();
}

}  // namespace velkore::machine
