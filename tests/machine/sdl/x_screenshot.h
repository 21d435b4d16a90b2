// A window's pixels as the X server holds them. Apart from the tests because SDL's header
// of the window system brings Xlib's macros (None, Bool), which collide with GoogleTest's
// names.
#pragma once

#include <SDL.h>

#include <string>

#include "screen_snapshot.h"

namespace suite_test {

// The window's pixels as RGB, read from the X server `display` names; empty (width 0)
// when the window is not an X11 one or the server cannot be reached.
velkore::machine::Picture XScreenshot(const std::string& display, SDL_Window* window);

}  // namespace suite_test
