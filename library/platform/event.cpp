/*
 * Resets an event through its command view, which covers all six bytes after What.
 */
#include "event.h"

namespace velkore {

void ClearEvent(TEvent& e) {
  e.What = EventNone;
  e.Message.Command = CommandEmpty;
  e.Message.SetInfo(0);
}

}  // namespace velkore
