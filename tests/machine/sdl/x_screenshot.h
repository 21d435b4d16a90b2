// A window's pixels as the X server holds them. Apart from the tests because Xlib's
// macros (None, Bool) collide with GoogleTest's names.
#pragma once

#include <SDL.h>

#include <string>

#include "screen_snapshot.h"

namespace suite_test {

// The window's pixels as RGB, read from the X server `display` names; empty (width 0)
// when the window is not an X11 one or the server cannot be reached.
velkore::machine::Picture XScreenshot(const std::string& display, SDL_Window* window);

// The screen's top-left `width` x `height` pixels, for a program's window put there.
velkore::machine::Picture XScreenCorner(const std::string& display, int width, int height);

}  // namespace suite_test
