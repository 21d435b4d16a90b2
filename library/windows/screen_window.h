// Drawing outside a control's own text window for a moment: the whole screen, or a
// rectangle of absolute cells, with the text window put back when the scope ends.
#pragma once

#include "control.h"
#include "platform_state.h"

namespace velkore {

class TScreenWindow {
 public:
  // The whole screen.
  TScreenWindow();
  // The part of `rect` (absolute cells) on the screen; Empty() when none is.
  explicit TScreenWindow(const TRect& rect);
  ~TScreenWindow();
  TScreenWindow(const TScreenWindow&) = delete;
  TScreenWindow& operator=(const TScreenWindow&) = delete;

  bool Empty() const { return empty_; }

 private:
  WindowState saved_;
  bool empty_ = false;
};

}  // namespace velkore
