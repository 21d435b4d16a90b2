// A first-in first-out queue of 16 events with its own storage, a read and a write
// index (1 to 16, wrapping) and a count. The keyboard hook and the mouse handler append
// at "interrupt time", which on the host is the input pump inside the same thread, so
// an append can never cut into a take.
#pragma once

#include <array>

#include "event.h"

namespace velkore {

class TEventQueue {
 public:
  static constexpr int kSize = 16;

  // False when the queue is full; the event is dropped.
  bool Put(const TEvent& e);
  // False when the queue is empty.
  bool Take(TEvent& e);
  int Count() const { return count_; }
  void Clear();

 private:
  std::array<TEvent, kSize> events_{};
  int read_ = 1, write_ = 1, count_ = 0;
};

}  // namespace velkore
