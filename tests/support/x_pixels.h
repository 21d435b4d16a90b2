// The pixels an X server holds: a window's, or the screen's corner. Apart from the tests
// because Xlib's macros (None, Bool) collide with GoogleTest's names.
#pragma once

#include <string>

#include "screen_snapshot.h"

namespace suite_test {

// The pixels of the X window `window` (Xlib's Window), all of it, as RGB, read from the X
// server `display` names; empty (width 0) when the server cannot be reached.
velkore::machine::Picture XWindowPixels(const std::string& display, unsigned long window);

// The screen's top-left `width` x `height` pixels, for a program's window put there.
velkore::machine::Picture XScreenCorner(const std::string& display, int width, int height);

}  // namespace suite_test
