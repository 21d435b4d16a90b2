/*
 * Reads an SDL window's pixels from the X server through its X11 window id; other window systems
 * give an empty picture.
 */
#include "x_screenshot.h"

#include <SDL_syswm.h>

#include "x_pixels.h"

namespace suite_test {

velkore::machine::Picture XScreenshot(const std::string& display, SDL_Window* window) {
  SDL_SysWMinfo info;
  // SDL_GetWindowWMInfo needs the caller's SDL version filled in first, or it fails.
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return {};
  return XWindowPixels(display, info.info.x11.window);
}

}  // namespace suite_test
