/*
 * Captures an X window, or the root window's top-left area, as an RGB Picture; each public call
 * opens its own display connection for one XGetImage read and closes it again.
 */
#include "x_pixels.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace suite_test {

namespace {

// The pixels of `window` (all of it, or the area from its corner when width is given).
velkore::machine::Picture Shot(Display* display, ::Window window, int width = 0, int height = 0) {
  velkore::machine::Picture shot;
  // A width of 0 means the whole window, so its size is asked of the server.
  if (width == 0) {
    XWindowAttributes attributes;
    XGetWindowAttributes(display, window, &attributes);
    width = attributes.width;
    height = attributes.height;
  }
  XImage* image = XGetImage(display, window, 0, 0, static_cast<unsigned>(width),
                            static_cast<unsigned>(height), AllPlanes, ZPixmap);
  // A failed XGetImage leaves the Picture at width 0, which callers take as empty.
  if (image != nullptr) {
    shot.width = width;
    shot.height = height;
    for (int y = 0; y < shot.height; ++y) {
      for (int x = 0; x < shot.width; ++x) {
        const unsigned long pixel = XGetPixel(image, x, y);  // 24-bit TrueColor: 0xRRGGBB
        // Three bytes per pixel in row order: 0x336699 becomes 0x33, 0x66, 0x99.
        shot.rgb.insert(shot.rgb.end(), {static_cast<std::uint8_t>(pixel >> 16),
                                         static_cast<std::uint8_t>(pixel >> 8),
                                         static_cast<std::uint8_t>(pixel)});
      }
    }
    XDestroyImage(image);
  }
  return shot;
}

}  // namespace

velkore::machine::Picture XWindowPixels(const std::string& display_name, unsigned long window) {
  Display* display = XOpenDisplay(display_name.c_str());
  if (display == nullptr) return {};
  velkore::machine::Picture shot = Shot(display, window);
  XCloseDisplay(display);
  return shot;
}

velkore::machine::Picture XScreenCorner(const std::string& display_name, int width, int height) {
  Display* display = XOpenDisplay(display_name.c_str());
  if (display == nullptr) return {};
  // The root window's origin is the screen's top-left corner.
  velkore::machine::Picture shot = Shot(display, DefaultRootWindow(display), width, height);
  XCloseDisplay(display);
  return shot;
}

}  // namespace suite_test
