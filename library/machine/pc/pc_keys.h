// The keystrokes of the PC's enhanced (101-key) US keyboard as the keyboard BIOS
// reports them: scan code x 256 + character, and the shift flags held with them. The
// terminal's input parser and the scripted input both name keys the host way (a
// character, a key name, modifier keys) and get the PC's keystroke from here.
#pragma once

#include <cstdint>
#include <optional>

namespace velkore::machine::keyboard {

// The BIOS keyboard flags word (0040:0017h low byte, 0040:0018h high byte).
inline constexpr std::uint16_t kRightShift = 0x0001;
inline constexpr std::uint16_t kLeftShift = 0x0002;
inline constexpr std::uint16_t kCtrl = 0x0004;
inline constexpr std::uint16_t kAlt = 0x0008;
inline constexpr std::uint16_t kCapsLockOn = 0x0040;
inline constexpr std::uint16_t kLeftCtrl = 0x0100;
inline constexpr std::uint16_t kLeftAlt = 0x0200;

// Modifier keys held with a key, as terminals number them (xterm's parameter - 1).
inline constexpr int kWithShift = 1;
inline constexpr int kWithAlt = 2;
inline constexpr int kWithCtrl = 4;

// The keys that do not go into the BIOS buffer: the keyboard BIOS hands Ctrl-Break to
// interrupt 1Bh, Print Screen to interrupt 05h and the system-request key to interrupt
// 15h AH=85h; Ctrl-C goes into the input, where DOS picks it out and calls interrupt 23h.
enum class KeyKind { kNormal, kCtrlBreak, kCtrlC, kPrintScreen, kSysReqPress, kSysReqRelease };

struct Keystroke {
  std::uint16_t code = 0;   // scan code x 256 + character
  std::uint16_t shift = 0;  // the shift keys held (pressed-key bits of the flags word)
  KeyKind kind = KeyKind::kNormal;
  friend bool operator==(const Keystroke&, const Keystroke&) = default;
};

enum class NamedKey {
  kEscape,
  kEnter,
  kBackspace,
  kTab,
  kUp,
  kDown,
  kLeft,
  kRight,
  kHome,
  kEnd,
  kPageUp,
  kPageDown,
  kInsert,
  kDelete,
  kF1,
  kF2,
  kF3,
  kF4,
  kF5,
  kF6,
  kF7,
  kF8,
  kF9,
  kF10,
  kF11,
  kF12
};

// A key that types `character` (a code page 437 code), with the modifiers held. Capital
// letters and the shifted symbols are typed with Shift held, as on the PC.
Keystroke CharacterKey(std::uint8_t character, int modifiers);
// The key whose unshifted character is `plain` (a window names keys so), with the
// modifiers held: with Shift it types its shifted character.
Keystroke PlainCharacterKey(std::uint8_t plain, int modifiers);
Keystroke NamedKeystroke(NamedKey key, int modifiers);
// The flags word bits of the modifiers (the left-hand keys).
std::uint16_t ShiftFlags(int modifiers);
// The code page 437 code a host's text character is typed as: printable ASCII as itself,
// others by their glyph; -1 for characters the PC cannot show (never a control code).
int TypedCode(char32_t c);
// The keystroke of a text's character (what the user's keyboard layout typed) with a key
// of the PC's scan code, shift keys and Caps Lock.
std::optional<Keystroke> TypedWithKey(char32_t c, std::uint8_t scan, std::uint16_t shift,
                                      bool caps_lock);

}  // namespace velkore::machine::keyboard
