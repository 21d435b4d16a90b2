/*
 * Reads a window's pixels back from the X server as a Picture of RGB triples, row by row from the
 * top left. SDL gives the window's X11 handle; a connection of its own to the named display
 * fetches the whole window at its current size with XGetImage. A window that isn't X11, a display
 * that won't open or a failed fetch leaves the picture empty, width zero.
 */
#include "x_screenshot.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace suite_test {

velkore::machine::Picture XScreenshot(const std::string& display_name, SDL_Window* window) {
  velkore::machine::Picture shot;
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return shot;
  Display* display = XOpenDisplay(display_name.c_str());
  if (display == nullptr) return shot;
  XWindowAttributes attributes;
  XGetWindowAttributes(display, info.info.x11.window, &attributes);
  XImage* image = XGetImage(display, info.info.x11.window, 0, 0,
                            static_cast<unsigned>(attributes.width),
                            static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
  if (image != nullptr) {
    shot.width = attributes.width;
    shot.height = attributes.height;
    for (int y = 0; y < shot.height; ++y) {
      for (int x = 0; x < shot.width; ++x) {
        const unsigned long pixel = XGetPixel(image, x, y);  // 24-bit TrueColor: 0xRRGGBB
        shot.rgb.insert(shot.rgb.end(), {static_cast<std::uint8_t>(pixel >> 16),
                                         static_cast<std::uint8_t>(pixel >> 8),
                                         static_cast<std::uint8_t>(pixel)});
      }
    }
    XDestroyImage(image);
  }
  // Reached whether or not the image came, so each opened connection is closed.
  XCloseDisplay(display);
  return shot;
}

}  // namespace suite_test
