/*
 * Keeps the current front-end in a function-local static; replacing it calls the old one's
 * Shutdown before the new one is stored.
 */
#include "front_end_slot.h"

#include <utility>

namespace velkore::machine {
namespace {

std::unique_ptr<FrontEnd>& Slot() {
  static std::unique_ptr<FrontEnd> front_end;
  return front_end;
}

}  // namespace

FrontEnd* CurrentFrontEnd() { return Slot().get(); }

void ReplaceFrontEnd(std::unique_ptr<FrontEnd> front_end) {
  if (Slot()) Slot()->Shutdown();
  Slot() = std::move(front_end);
}

}  // namespace velkore::machine
