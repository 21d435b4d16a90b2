// One piece of host input on its way into the PC, as a front-end or the input script
// hands it over: a key for the keyboard controller (its BIOS keystroke, scan code and
// shift state), the Caps Lock toggle, the mouse, the wheel, the host's view resized,
// or the user closing it.
#pragma once

#include <cstdint>

#include "pc_keys.h"

namespace velkore::machine {

struct HostInput {
  enum class Kind {
    kKey,
    kCapsLock,
    kMouse,      // x, y: the mouse driver's virtual screen, in its pixels
    kMouseCell,  // x, y: the 1-based column and row of the PC's screen
    kWheel,      // wheel: notches, positive towards the user
    kResize,     // x, y: the host view's new width and height in its own units
    kClose,      // the user closed the host view (close_request.h)
    kDump,       // the input script asks for the screen as files (dump_name)
  };
  Kind kind = Kind::kKey;
  keyboard::Keystroke key{};
  int x = 0, y = 0;
  std::uint16_t buttons = 0;  // bit 0 left, bit 1 right, bit 2 middle
  int wheel = 0;

  static HostInput Key(keyboard::Keystroke key) { return {Kind::kKey, key}; }
  static HostInput Mouse(int x, int y, std::uint16_t buttons) {
    return {Kind::kMouse, {}, x, y, buttons};
  }
  static HostInput MouseCell(int column, int row, std::uint16_t buttons) {
    return {Kind::kMouseCell, {}, column, row, buttons};
  }
  friend bool operator==(const HostInput&, const HostInput&) = default;
};

}  // namespace velkore::machine
