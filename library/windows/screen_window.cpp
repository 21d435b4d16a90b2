/*
 * Saves the text window on construction and restores it on destruction, so drawing inside the
 * scope can use the whole screen or the on-screen part of a rectangle.
 */
#include "screen_window.h"

#include <algorithm>

#include "text_screen.h"

namespace velkore {

TScreenWindow::TScreenWindow() {
  SaveWindowState(saved_);
  Window(1, 1, ScreenColumns(), ScreenRows());
}

TScreenWindow::TScreenWindow(const TRect& rect) {
  SaveWindowState(saved_);
  const int x1 = std::max<int>(rect.X, 1), y1 = std::max<int>(rect.Y, 1);
  const int x2 = std::min<int>(rect.X + rect.Width - 1, ScreenColumns());
  const int y2 = std::min<int>(rect.Y + rect.Height - 1, ScreenRows());
  // A rectangle wholly off the screen leaves the saved window in place, and the destructor still
  // restores it.
  empty_ = x1 > x2 || y1 > y2;
  if (!empty_) Window(x1, y1, x2, y2);
}

TScreenWindow::~TScreenWindow() {
  RestoreWindowState(saved_);
}

}  // namespace velkore
