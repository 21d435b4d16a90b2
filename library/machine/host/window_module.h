// The window and the host's sound device are SDL2's, and SDL2 brings the desktop's
// libraries with it (X11, Wayland, the sound servers). They live in a module of their
// own (sdl/), installed beside the programs' libraries, which a program loads only when
// it opens a window or sounds the speaker: a command-line tool never touches them, and a
// machine without SDL2 runs every program in the terminal or headless.
//
// The module is built against the programs' own machine: it calls their clock, keyboard
// and picture code, which every program exports for it (exported_to_window_module.list).
// A window opens where DISPLAY or WAYLAND_DISPLAY names a display that opens, or where
// SDL_VIDEODRIVER names a driver outright (the benchmarks' dummy one).
#pragma once

#include <memory>
#include <string>

#include "front_end.h"

namespace velkore::machine {

enum class AspectCorrection { kNone, kFourThree };

// The PC speaker heard on the host's sound device.
class HostSpeaker {
 public:
  virtual ~HostSpeaker() = default;
  // Sounds `hertz` from now on; 0 is silence.
  virtual void Sound(double hertz) = 0;
};

// The window on the graphical display, titled `title`; null when there is none, with
// `why_not` saying why (no module, no SDL2, no display that opens).
std::unique_ptr<FrontEnd> OpenWindow(const std::string& title, AspectCorrection aspect,
                                     std::string& why_not);
// The speaker on the host's sound device; null when the module cannot be loaded.
std::unique_ptr<HostSpeaker> OpenHostSpeaker();

}  // namespace velkore::machine

// What the module exports, by these names.
extern "C" {
// Null when no window opens, with the reason in `why_not`.
velkore::machine::FrontEnd* velkore_open_window(const char* title, int aspect,
                                                std::string* why_not);
velkore::machine::HostSpeaker* velkore_open_speaker();
}
