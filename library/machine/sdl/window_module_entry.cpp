// The module's doors, looked up by name when a program loads it (window_module.h).
#include "sdl_front_end.h"
#include "sdl_speaker.h"
#include "window_module.h"

using velkore::machine::AspectCorrection;
using velkore::machine::FrontEnd;
using velkore::machine::HostSpeaker;

extern "C" FrontEnd* velkore_open_window(const char* title, int aspect, std::string* why_not) {
  auto window = velkore::machine::SdlFrontEnd::Open(
      title, static_cast<AspectCorrection>(aspect), *why_not);
  return window.release();
}

extern "C" HostSpeaker* velkore_open_speaker() { return new velkore::machine::SdlSpeaker; }
