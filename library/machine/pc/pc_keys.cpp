#include "pc_keys.h"

#include <array>
#include <cstddef>

#include "cp437.h"

namespace velkore::machine::keyboard {
namespace {

// The character keys of the US layout: scan code, the character unshifted and shifted.
struct CharacterKeyRow {
  std::uint8_t scan;
  char plain, shifted;
};
constexpr CharacterKeyRow kCharacterKeys[] = {
    {0x02, '1', '!'}, {0x03, '2', '@'},  {0x04, '3', '#'}, {0x05, '4', '$'}, {0x06, '5', '%'},
    {0x07, '6', '^'}, {0x08, '7', '&'},  {0x09, '8', '*'}, {0x0A, '9', '('}, {0x0B, '0', ')'},
    {0x0C, '-', '_'}, {0x0D, '=', '+'},  {0x10, 'q', 'Q'}, {0x11, 'w', 'W'}, {0x12, 'e', 'E'},
    {0x13, 'r', 'R'}, {0x14, 't', 'T'},  {0x15, 'y', 'Y'}, {0x16, 'u', 'U'}, {0x17, 'i', 'I'},
    {0x18, 'o', 'O'}, {0x19, 'p', 'P'},  {0x1A, '[', '{'}, {0x1B, ']', '}'}, {0x1E, 'a', 'A'},
    {0x1F, 's', 'S'}, {0x20, 'd', 'D'},  {0x21, 'f', 'F'}, {0x22, 'g', 'G'}, {0x23, 'h', 'H'},
    {0x24, 'j', 'J'}, {0x25, 'k', 'K'},  {0x26, 'l', 'L'}, {0x27, ';', ':'}, {0x28, '\'', '"'},
    {0x29, '`', '~'}, {0x2B, '\\', '|'}, {0x2C, 'z', 'Z'}, {0x2D, 'x', 'X'}, {0x2E, 'c', 'C'},
    {0x2F, 'v', 'V'}, {0x30, 'b', 'B'},  {0x31, 'n', 'N'}, {0x32, 'm', 'M'}, {0x33, ',', '<'},
    {0x34, '.', '>'}, {0x35, '/', '?'},  {0x39, ' ', ' '},
};

// What the enhanced keyboard BIOS returns for a key alone and with Shift, Ctrl or Alt.
// The grey cursor keys report E0h as their character; Alt combinations report 0.
struct NamedKeyRow {
  std::uint16_t plain, shifted, ctrl, alt;
};
constexpr std::array<NamedKeyRow, 26> kNamedKeys = {{
    {0x011B, 0x011B, 0x011B, 0x0100},  // Esc
    {0x1C0D, 0x1C0D, 0x1C0A, 0x1C00},  // Enter
    {0x0E08, 0x0E08, 0x0E7F, 0x0E00},  // Backspace
    {0x0F09, 0x0F00, 0x9400, 0xA500},  // Tab
    {0x48E0, 0x48E0, 0x8DE0, 0x9800},  // Up
    {0x50E0, 0x50E0, 0x91E0, 0xA000},  // Down
    {0x4BE0, 0x4BE0, 0x73E0, 0x9B00},  // Left
    {0x4DE0, 0x4DE0, 0x74E0, 0x9D00},  // Right
    {0x47E0, 0x47E0, 0x77E0, 0x9700},  // Home
    {0x4FE0, 0x4FE0, 0x75E0, 0x9F00},  // End
    {0x49E0, 0x49E0, 0x84E0, 0x9900},  // Page Up
    {0x51E0, 0x51E0, 0x76E0, 0xA100},  // Page Down
    {0x52E0, 0x52E0, 0x92E0, 0xA200},  // Insert
    {0x53E0, 0x53E0, 0x93E0, 0xA300},  // Delete
    {0x3B00, 0x5400, 0x5E00, 0x6800},  // F1
    {0x3C00, 0x5500, 0x5F00, 0x6900}, {0x3D00, 0x5600, 0x6000, 0x6A00},
    {0x3E00, 0x5700, 0x6100, 0x6B00}, {0x3F00, 0x5800, 0x6200, 0x6C00},
    {0x4000, 0x5900, 0x6300, 0x6D00}, {0x4100, 0x5A00, 0x6400, 0x6E00},
    {0x4200, 0x5B00, 0x6500, 0x6F00}, {0x4300, 0x5C00, 0x6600, 0x7000},
    {0x4400, 0x5D00, 0x6700, 0x7100},  // F10
    {0x8500, 0x8700, 0x8900, 0x8B00},  // F11
    {0x8600, 0x8800, 0x8A00, 0x8C00},  // F12
}};

constexpr std::uint8_t kAltDigitScan = 0x78;  // Alt+1 is 7800h, up to Alt+0 at 8100h

const CharacterKeyRow* FindCharacter(std::uint8_t character, bool& shifted) {
  for (const auto& row : kCharacterKeys) {
    if (static_cast<std::uint8_t>(row.plain) == character) {
      shifted = false;
      return &row;
    }
    if (static_cast<std::uint8_t>(row.shifted) == character) {
      shifted = true;
      return &row;
    }
  }
  return nullptr;
}

std::uint16_t Code(std::uint8_t scan, std::uint8_t character) {
  return static_cast<std::uint16_t>(scan << 8 | character);
}

}  // namespace

std::uint16_t ShiftFlags(int modifiers) {
  std::uint16_t flags = 0;
  if (modifiers & kWithShift) flags |= kLeftShift;
  if (modifiers & kWithCtrl) flags |= kCtrl | kLeftCtrl;
  if (modifiers & kWithAlt) flags |= kAlt | kLeftAlt;
  return flags;
}

Keystroke CharacterKey(std::uint8_t character, int modifiers) {
  bool shifted = false;
  const CharacterKeyRow* row = FindCharacter(character, shifted);
  if (shifted) modifiers |= kWithShift;
  Keystroke key;
  key.shift = ShiftFlags(modifiers);
  if (row == nullptr) {
    // A character no key types (entered on the PC with Alt and the keypad): scan code 0.
    key.code = character;
    return key;
  }
  const std::uint8_t letter = static_cast<std::uint8_t>(row->plain);
  const bool is_letter = letter >= 'a' && letter <= 'z';
  if (modifiers & kWithAlt) {
    const bool digit_row = row->scan >= 0x02 && row->scan <= 0x0D;
    key.code =
        Code(digit_row ? static_cast<std::uint8_t>(kAltDigitScan + row->scan - 2) : row->scan, 0);
  } else if ((modifiers & kWithCtrl) && is_letter) {
    key.code = Code(row->scan, letter & 0x1F);
    if (letter == 'c') key.kind = KeyKind::kCtrlC;
  } else {
    key.code = Code(row->scan, character);
  }
  return key;
}

Keystroke PlainCharacterKey(std::uint8_t plain, int modifiers) {
  bool shifted = false;
  const CharacterKeyRow* row = FindCharacter(plain, shifted);
  if (row != nullptr && (modifiers & kWithShift)) {
    return CharacterKey(static_cast<std::uint8_t>(row->shifted), modifiers);
  }
  return CharacterKey(plain, modifiers);
}

Keystroke NamedKeystroke(NamedKey name, int modifiers) {
  const NamedKeyRow& row = kNamedKeys[static_cast<std::size_t>(name)];
  Keystroke key;
  key.shift = ShiftFlags(modifiers);
  if (modifiers & kWithAlt) {
    key.code = row.alt;
  } else if (modifiers & kWithCtrl) {
    key.code = row.ctrl;
  } else if (modifiers & kWithShift) {
    key.code = row.shifted;
  } else {
    key.code = row.plain;
  }
  return key;
}

int TypedCode(char32_t c) {
  if (c >= 0x20 && c < 0x7F) return static_cast<int>(c);
  return c >= 0x80 ? Cp437HighCodeOf(c) : -1;
}

std::optional<Keystroke> TypedWithKey(char32_t c, std::uint8_t scan, std::uint16_t shift,
                                      bool caps_lock) {
  int code = TypedCode(c);
  if (code < 0) return std::nullopt;
  const bool letter = (code | 0x20) >= 'a' && (code | 0x20) <= 'z';
  // The layout applied Caps Lock already, and the BIOS swaps the case of a key's letter
  // again while its toggle is on: it gets the case that swaps back to the text's.
  if (caps_lock && letter && scan != 0) code ^= 0x20;
  return Keystroke{static_cast<std::uint16_t>(scan << 8 | code), shift};
}

}  // namespace velkore::machine::keyboard
