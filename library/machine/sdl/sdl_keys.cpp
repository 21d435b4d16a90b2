/*
 * Translates SDL's key and button reports into the PC's keystrokes through free functions that
 * keep no state between calls. PcKeystroke tries a fixed order of cases: Ctrl-Break, Print Screen
 * and SysReq, the keypad's characters, printable ASCII keycodes, code page 437's upper characters,
 * then the named-key table. Its result then gets its shift flags adjusted for right Shift.
 * TypingScan reuses PcKeystroke on the key with no modifiers, and falls back to the US character
 * at the key's physical place.
 */
#include "sdl_keys.h"

#include <algorithm>
#include <array>

#include "cp437.h"

namespace velkore::machine::sdl_keys {
namespace {

using keyboard::KeyKind;
using keyboard::Keystroke;
using keyboard::NamedKey;

// One row of the named-key table; the lookup takes the first row whose keycode matches, and each
// keycode appears in only one row.
struct NamedKeyRow {
  SDL_Keycode sdl;
  NamedKey key;
};

// The keypad's keys as its cursor keys (Num Lock off) come after the grey ones.
constexpr std::array<NamedKeyRow, 38> kNamedKeys = {{
    {SDLK_ESCAPE, NamedKey::kEscape},   {SDLK_RETURN, NamedKey::kEnter},
    {SDLK_KP_ENTER, NamedKey::kEnter},  {SDLK_BACKSPACE, NamedKey::kBackspace},
    {SDLK_TAB, NamedKey::kTab},         {SDLK_UP, NamedKey::kUp},
    {SDLK_DOWN, NamedKey::kDown},       {SDLK_LEFT, NamedKey::kLeft},
    {SDLK_RIGHT, NamedKey::kRight},     {SDLK_HOME, NamedKey::kHome},
    {SDLK_END, NamedKey::kEnd},         {SDLK_PAGEUP, NamedKey::kPageUp},
    {SDLK_PAGEDOWN, NamedKey::kPageDown}, {SDLK_INSERT, NamedKey::kInsert},
    {SDLK_DELETE, NamedKey::kDelete},   {SDLK_F1, NamedKey::kF1},
    {SDLK_F2, NamedKey::kF2},           {SDLK_F3, NamedKey::kF3},
    {SDLK_F4, NamedKey::kF4},           {SDLK_F5, NamedKey::kF5},
    {SDLK_F6, NamedKey::kF6},           {SDLK_F7, NamedKey::kF7},
    {SDLK_F8, NamedKey::kF8},           {SDLK_F9, NamedKey::kF9},
    {SDLK_F10, NamedKey::kF10},         {SDLK_F11, NamedKey::kF11},
    {SDLK_F12, NamedKey::kF12},         {SDLK_KP_8, NamedKey::kUp},
    {SDLK_KP_2, NamedKey::kDown},       {SDLK_KP_4, NamedKey::kLeft},
    {SDLK_KP_6, NamedKey::kRight},      {SDLK_KP_7, NamedKey::kHome},
    {SDLK_KP_1, NamedKey::kEnd},        {SDLK_KP_9, NamedKey::kPageUp},
    {SDLK_KP_3, NamedKey::kPageDown},   {SDLK_KP_0, NamedKey::kInsert},
    {SDLK_KP_PERIOD, NamedKey::kDelete}, {SDLK_KP_5, NamedKey::kEnter},
}};

// The keypad's keys that type a character: its operators always, its digits and point
// while Num Lock is on.
char KeypadCharacter(SDL_Keycode sym, Uint16 mod) {
  // The operators are matched before the Num Lock test, so they type their character whatever Num
  // Lock's state.
  switch (sym) {
    case SDLK_KP_DIVIDE: return '/';
    case SDLK_KP_MULTIPLY: return '*';
    case SDLK_KP_MINUS: return '-';
    case SDLK_KP_PLUS: return '+';
    default: break;
  }
  // Without Num Lock the digits and point return 0, so PcKeystroke finds them in the named table
  // as cursor keys instead.
  if (!(mod & KMOD_NUM)) return 0;
  if (sym == SDLK_KP_0) return '0';
  // SDL numbers KP_1 to KP_9 consecutively with KP_0 apart, so KP_7 gives '1' + 6 = '7'.
  if (sym >= SDLK_KP_1 && sym <= SDLK_KP_9) return static_cast<char>('1' + (sym - SDLK_KP_1));
  if (sym == SDLK_KP_PERIOD) return '.';
  return 0;
}

// The US layout's unshifted character on the key at SDL's place: the PC's scan codes
// name places.
char UsCharacterAt(SDL_Scancode place) {
  if (place >= SDL_SCANCODE_A && place <= SDL_SCANCODE_Z) {
    return static_cast<char>('a' + (place - SDL_SCANCODE_A));
  }
  if (place >= SDL_SCANCODE_1 && place <= SDL_SCANCODE_9) {
    return static_cast<char>('1' + (place - SDL_SCANCODE_1));
  }
  switch (place) {
    case SDL_SCANCODE_0: return '0';
    case SDL_SCANCODE_MINUS: return '-';
    case SDL_SCANCODE_EQUALS: return '=';
    case SDL_SCANCODE_LEFTBRACKET: return '[';
    case SDL_SCANCODE_RIGHTBRACKET: return ']';
    case SDL_SCANCODE_BACKSLASH:
    // The ISO keyboard's extra key near Enter is given the backslash as well.
    case SDL_SCANCODE_NONUSHASH: return '\\';
    case SDL_SCANCODE_SEMICOLON: return ';';
    case SDL_SCANCODE_APOSTROPHE: return '\'';
    case SDL_SCANCODE_GRAVE: return '`';
    case SDL_SCANCODE_COMMA: return ',';
    case SDL_SCANCODE_PERIOD: return '.';
    case SDL_SCANCODE_SLASH: return '/';
    case SDL_SCANCODE_SPACE: return ' ';
    default: return 0;
  }
}

std::uint8_t ScanOf(const Keystroke& key) {
  // The scan code is the high byte of the keystroke's code, so a code of 0x3700 gives 0x37.
  return static_cast<std::uint8_t>(key.code >> 8);
}

}  // namespace

int Modifiers(Uint16 mod) {
  int modifiers = 0;
  if (mod & KMOD_SHIFT) modifiers |= keyboard::kWithShift;
  if (mod & KMOD_CTRL) modifiers |= keyboard::kWithCtrl;
  if (mod & KMOD_ALT) modifiers |= keyboard::kWithAlt;
  return modifiers;
}

std::uint16_t WithRightShift(std::uint16_t shift, Uint16 mod) {
  // Only right Shift held alone moves the flag; with both Shifts down the masked state is not
  // KMOD_RSHIFT and the flags stay as they are.
  if ((mod & KMOD_SHIFT) != KMOD_RSHIFT || !(shift & keyboard::kLeftShift)) return shift;
  return static_cast<std::uint16_t>((shift & ~keyboard::kLeftShift) | keyboard::kRightShift);
}

std::optional<Keystroke> PcKeystroke(const SDL_Keysym& keysym) {
  const SDL_Keycode sym = keysym.sym;
  const int modifiers = Modifiers(keysym.mod);
  // Tested before any character case, so Ctrl+Pause never falls through to the table, where Pause
  // has no row.
  if ((sym == SDLK_PAUSE || sym == SDLK_SCROLLLOCK) && (modifiers & keyboard::kWithCtrl)) {
    return Keystroke{0, keyboard::ShiftFlags(modifiers), KeyKind::kCtrlBreak};
  }
  if (sym == SDLK_PRINTSCREEN || sym == SDLK_SYSREQ) {
    // Alt+Print Screen is the system-request key.
    if (modifiers & keyboard::kWithAlt) return Keystroke{0, 0, KeyKind::kSysReqPress};
    // Print Screen without Alt carries a scan code and no character in its low byte.
    return Keystroke{0x3700, 0, KeyKind::kPrintScreen};
  }
  Keystroke key;
  if (const char c = KeypadCharacter(sym, keysym.mod)) {
    key = keyboard::CharacterKey(static_cast<std::uint8_t>(c), modifiers);
  } else if (sym >= 0x20 && sym < 0x7F) {
    key = keyboard::PlainCharacterKey(static_cast<std::uint8_t>(sym), modifiers);
  } else if (const int code = sym < SDLK_SCANCODE_MASK ? Cp437HighCodeOf(static_cast<char32_t>(sym)) : -1;
             code >= 0x80) {
    // A key of another layout that types a character code page 437 has.
    key = keyboard::CharacterKey(static_cast<std::uint8_t>(code), modifiers);
  } else {
    const auto row = std::find_if(kNamedKeys.begin(), kNamedKeys.end(),
                                  [sym](const NamedKeyRow& r) { return r.sdl == sym; });
    // The shift keys, Caps Lock and Pause without Ctrl end here with nothing.
    if (row == kNamedKeys.end()) return std::nullopt;
    key = keyboard::NamedKeystroke(row->key, modifiers);
  }
  // Applied on every path except the early returns above.
  key.shift = WithRightShift(key.shift, keysym.mod);
  return key;
}

bool IsCharacterKey(SDL_Keycode sym) {
  // Delete's keycode is 0x7F, below the mask, so it has to be excluded by name.
  return sym >= 0x20 && sym != SDLK_DELETE && (sym & SDLK_SCANCODE_MASK) == 0;
}

bool MaybeAltGr(Uint16 mod) {
  // X11 reports AltGr as right Alt (or the mode key); Windows as Ctrl and right Alt.
  return (mod & (KMOD_RALT | KMOD_MODE)) != 0 || ((mod & KMOD_CTRL) && (mod & KMOD_ALT));
}

Uint16 WithoutCtrlAndAlt(Uint16 mod) {
  // Shift and the lock keys stay, so the key still types its shifted character.
  return static_cast<Uint16>(mod & ~(KMOD_CTRL | KMOD_ALT | KMOD_MODE));
}

bool IsPlainCharacterOf(SDL_Keycode sym, char32_t c) {
  if (c == static_cast<char32_t>(sym)) return true;
  // Keycodes outside ASCII are compared only with the character itself.
  if (sym >= 0x7F) return false;
  const auto shifted =
      keyboard::PlainCharacterKey(static_cast<std::uint8_t>(sym), keyboard::kWithShift);
  // For 'a' and c = 'A', the shifted keystroke's low byte is compared with 'A'.
  return c == (shifted.code & 0xFFu);
}

std::uint8_t TypingScan(const SDL_Keysym& keysym) {
  SDL_Keysym alone = keysym;
  // Modifiers are cleared so the scan code depends on the key alone, not on a Ctrl or Alt
  // combination.
  alone.mod = 0;
  if (const auto key = PcKeystroke(alone); key && ScanOf(*key) != 0) return ScanOf(*key);
  const char us = UsCharacterAt(keysym.scancode);
  // A letter of another alphabet takes the scan code of the US character at the same place, and 0
  // when that place has none.
  return us != 0 ? ScanOf(keyboard::PlainCharacterKey(static_cast<std::uint8_t>(us), 0)) : 0;
}

std::uint16_t ButtonBit(Uint8 button) {
  // Buttons other than these three have no bit in the driver's word and give 0.
  switch (button) {
    case SDL_BUTTON_LEFT: return 1;
    case SDL_BUTTON_RIGHT: return 2;
    case SDL_BUTTON_MIDDLE: return 4;
    default: return 0;
  }
}

}  // namespace velkore::machine::sdl_keys
