// The page's keys as the PC knows them: a browser key event (the key's place, its
// `code`; what the user's layout typed, its `key`; the modifiers held) translated into
// the PC's keystroke, with no page and no state of their own, so that a table can test
// them.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "pc_keys.h"

namespace velkore::machine::web_keys {

struct BrowserKey {
  std::string_view code;  // the place: "KeyA", "Digit1", "ArrowUp", "Numpad4"
  std::string_view key;   // what it typed: "a", "é", "@", or a name ("Enter", "Dead")
  bool shift = false, ctrl = false, alt = false;
  bool right_shift = false;  // the Shift held is the right-hand one
  bool caps_lock = false;    // the BIOS's toggle, which the layout has applied already
};

// What a key going down does: a keystroke; the Caps Lock toggle; or nothing (a shift
// key, a dead key waiting for the next, a key the PC does not have).
struct KeyResult {
  std::optional<keyboard::Keystroke> keystroke;
  bool caps_lock = false;
};
KeyResult Translate(const BrowserKey& key);

}  // namespace velkore::machine::web_keys
