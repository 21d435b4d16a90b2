// One piece of host input on its way into the PC: a key for the keyboard controller,
// the Caps Lock toggle, or the mouse over a screen cell with its buttons.
#pragma once

#include <cstdint>

#include "pc_keys.h"

namespace velkore::machine {

struct HostInput {
  enum class Kind { kKey, kCapsLock, kMouse };
  Kind kind = Kind::kKey;
  keyboard::Keystroke key{};
  int column = 0, row = 0;    // 1-based cell of the PC's screen
  std::uint16_t buttons = 0;  // bit 0 left, bit 1 right, bit 2 middle

  static HostInput Key(keyboard::Keystroke key) { return {Kind::kKey, key, 0, 0, 0}; }
  static HostInput Mouse(int column, int row, std::uint16_t buttons) {
    return {Kind::kMouse, {}, column, row, buttons};
  }
  friend bool operator==(const HostInput&, const HostInput&) = default;
};

}  // namespace velkore::machine
