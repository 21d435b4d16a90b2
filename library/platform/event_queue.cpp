/*
 * Keeps events in a fixed ring with 1-based read and write indices; the count tells full from
 * empty, because the indices match in both cases.
 */
#include "event_queue.h"

namespace velkore {
namespace {

int Advance(int index) {
  return index == TEventQueue::kSize ? 1 : index + 1;
}

}  // namespace

bool TEventQueue::Put(const TEvent& e) {
  if (count_ == kSize) return false;
  events_[write_ - 1] = e;
  write_ = Advance(write_);
  ++count_;
  return true;
}

bool TEventQueue::Take(TEvent& e) {
  if (count_ == 0) return false;
  e = events_[read_ - 1];
  read_ = Advance(read_);
  --count_;
  return true;
}

void TEventQueue::Clear() {
  read_ = write_ = 1;
  count_ = 0;
}

}  // namespace velkore
