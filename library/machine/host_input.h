// The host's input on its way into the PC. Where it comes from:
//   - the script of VPC_INPUT (the steps themselves) or VPC_INPUT_FILE (a file of
//     them), when either is set (input_script.h);
//   - else the terminal, while a front-end has taken it over (its raw bytes);
//   - else standard input when it is not a terminal: its bytes are typed keys, a line
//     end is Enter;
//   - else, once a program has asked for it (ListenToConsoleKeys), the terminal that
//     standard input is, without echo or line editing, until the program ends.
// There are no threads: the PC's "interrupt time" is PumpInput, which GetEvent, the
// idle step and every wait call first. Keys go through the keyboard controller
// (interrupt 09h), mouse changes through the mouse driver's event handler.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace velkore::machine {

// Keyboard and mouse as at power-on.
void PowerOnInputDevices();

void PumpInput();

// True when no more input can come: the script has played out, or standard input
// (when it gives the keys) has ended. A program waiting for a key stops waiting then.
bool InputEnded();

// A console program that waits for a key reads it from the terminal from then on.
void ListenToConsoleKeys();

// The display asks its front-end for keyboard bytes through this (FrontEnd::
// TakeKeyboardBytes); the source answers false while the front-end reads no keyboard.
void SetFrontEndKeySource(std::function<bool(std::string&)> source);

// True when input is there to be pumped in now, so a halted processor wakes at once.
bool InputWaiting();

// Plays this script from now on, whatever the settings say (tests).
void UseInputScript(std::string_view script);

}  // namespace velkore::machine
