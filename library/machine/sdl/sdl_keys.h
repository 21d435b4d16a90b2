// The window's keys and buttons as the PC knows them: SDL's key symbols, places and
// modifier states translated into the PC's keystrokes (scan code, character, shift
// state), with no window and no state of their own, so that a table can test them.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <optional>

#include "keyboard_bios.h"

namespace velkore::machine::sdl_keys {

// SDL's modifier state as the BIOS's kWith... flags.
int Modifiers(Uint16 mod);
// The flags word tells the two Shift keys apart.
std::uint16_t WithRightShift(std::uint16_t shift, Uint16 mod);
// The PC keystroke of a key going down; nothing for keys that type nothing alone (the
// shift keys, Caps Lock, which the caller handles, Pause without Ctrl).
std::optional<keyboard::Keystroke> PcKeystroke(const SDL_Keysym& keysym);
// Keys whose keycode is a character: they type it, or what the layout makes of it (a dead
// key's keycode is often the accent alone). Named keys and the keypad's are not among them.
bool IsCharacterKey(SDL_Keycode sym);
// Whether the modifiers may be AltGr's: X11 reports AltGr as right Alt (or the mode
// key); Windows as Ctrl and right Alt.
bool MaybeAltGr(Uint16 mod);
Uint16 WithoutCtrlAndAlt(Uint16 mod);
// What the key types without Ctrl and Alt on the US layout, alone or shifted.
bool IsPlainCharacterOf(SDL_Keycode sym, char32_t c);
// The typing of a text's character is the PC's own (pc_keys.h), shared with the web page.
using keyboard::TypedCode;
using keyboard::TypedWithKey;
// The PC's scan code of a key that types a character: the US key of its character, as
// the keys typed without text input have it, else the key at its place (a letter of
// another alphabet).
std::uint8_t TypingScan(const SDL_Keysym& keysym);
// SDL numbers the buttons left 1, middle 2, right 3; the driver's bits are left 1,
// right 2, middle 4.
std::uint16_t ButtonBit(Uint8 button);

}  // namespace velkore::machine::sdl_keys
