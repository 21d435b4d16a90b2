// The page's canvas is the web build's window, Web Audio its sound device: they stand
// where the window module's loader is in the native build (window_module.h).
#include <sys/stat.h>

#include "web_front_end.h"
#include "web_speaker.h"
#include "window_module.h"

namespace velkore::machine {
namespace {

// Emscripten's file system starts with a umask that takes every permission away, so a
// saved file could not even be read back: files are made as a user's usual umask makes
// them.
const bool g_usual_umask = [] {
  umask(022);
  return true;
}();

}  // namespace

std::unique_ptr<FrontEnd> OpenWindow(const std::string&, AspectCorrection, std::string& why_not) {
  return WebFrontEnd::Open("#screen", why_not);
}

std::unique_ptr<HostSpeaker> OpenHostSpeaker() {
  return std::make_unique<WebSpeaker>();
}

}  // namespace velkore::machine
