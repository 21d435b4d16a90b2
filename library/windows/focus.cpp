/*
 * Default focus accessors and the registered application pointer; SetFocused always clears
 * KeyFocus, which callers set afterwards.
 */
#include "focus.h"

namespace velkore {

TApplicationFocus* ApplicationFocus = nullptr;

void TApplicationFocus::SetFocused(TControl* control) {
  Focused = control;
  KeyFocus = false;
}
TControl* TApplicationFocus::GetFocused() const {
  return Focused;
}

}  // namespace velkore
