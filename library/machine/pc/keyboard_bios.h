// The PC keyboard and its BIOS. The keyboard controller hands each key to the
// interrupt 09h handler; the BIOS handler keeps the shift flags in the data area
// (0040:0017h) and the keystrokes in its ring buffer (0040:001Eh, 15 keys), from which
// interrupt 16h reads them. Ctrl-Break, Print Screen and the system-request key raise
// their own interrupts instead, and Ctrl-C is taken out of the input by DOS, which
// raises interrupt 23h.
//
// Programs hook those interrupts (05h, 09h, 15h, 1Bh, 23h) with host procedures: the
// host cannot jump to a segment:offset, so the machine keeps these five vectors as
// procedures, exchanged the way DOS functions 35h and 25h exchange vectors.
#pragma once

#include <cstdint>

#include "pc_keys.h"

namespace velkore::machine::keyboard {

// Empties the buffer, clears the flags and marks the keyboard enhanced (0040:0096h bit
// 4), as the BIOS does at power-on.
void PowerOn();

// The keyboard controller: a key goes down. The pressed-key bits of the flags word
// become the key's, Caps Lock turns letters typed without Shift into capitals, and
// interrupt 09h runs.
void Press(const Keystroke& key);
// The Caps Lock key: turns the toggle (flags bit 40h) on or off.
void ToggleCapsLock();
// Whether the buffer holds its 15 keys, so that a key pressed now would be dropped.
bool BufferFull();

// Interrupt 16h. `enhanced`: the AH=10h/11h services, which report the grey keys'
// E0h character; the standard AH=00h/01h services report 0 in its place.
// AH=01h/11h: the next keystroke without taking it; false (ZF set) when none waits.
bool PeekKeystroke(bool enhanced, std::uint16_t& code);
// AH=00h/10h, taking a keystroke that PeekKeystroke has reported (0 when none waits;
// a program must test first, as this never waits).
std::uint16_t ReadKeystroke(bool enhanced);
// AH=02h and 12h: the flags word.
std::uint16_t ShiftFlagsWord();

// The hooked interrupts. A handler gets AX as the interrupt would see it (function 85h
// of interrupt 15h has AL 0 for a press, 1 for a release).
using InterruptHandler = void (*)(std::uint16_t ax);
inline constexpr std::uint8_t kPrintScreenInterrupt = 0x05;
inline constexpr std::uint8_t kKeyboardInterrupt = 0x09;
inline constexpr std::uint8_t kSystemServicesInterrupt = 0x15;
inline constexpr std::uint8_t kCtrlBreakInterrupt = 0x1B;
inline constexpr std::uint8_t kCtrlCInterrupt = 0x23;

// The handler in place, and its replacement (DOS AH=35h, 25h). The machine's own
// handlers: 09h the BIOS keyboard handler (Ctrl-Break empties the buffer, leaves 0000h in
// it and raises 1Bh); 1Bh DOS's, which raises 23h; 23h DOS's, which ends the program as
// Ctrl-C ends a host process (SIGINT); 05h and 15h do nothing. Ctrl-C raises 23h as it
// is pressed, where DOS would at its next console check: the host has no such check.
InterruptHandler GetInterruptHandler(std::uint8_t vector);
void SetInterruptHandler(std::uint8_t vector, InterruptHandler handler);
// Raises the interrupt; a vector without a handler returns at once (an IRET).
void RaiseInterrupt(std::uint8_t vector, std::uint16_t ax);

}  // namespace velkore::machine::keyboard
