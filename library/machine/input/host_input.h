// The host's input on its way into the PC. Where it comes from:
//   - the script of VPC_INPUT (the steps themselves) or VPC_INPUT_FILE (a file of
//     them), when either is set (input_script.h);
//   - else the front-end, while it reads input of its own (a terminal it has taken
//     over, later a window): keys, mouse, wheel, resize and close, already decoded;
//   - else standard input when it is not a terminal: its bytes are typed keys, a line
//     end is Enter;
//   - else, once a program has asked for it (ListenToConsoleKeys), the terminal that
//     standard input is, without echo or line editing, until the program ends.
// There are no threads: the PC's "interrupt time" is PumpInput, which GetEvent, the
// idle step and every wait call first, and the frame edges of interrupt_time.h, which
// take the front-end's input whatever the program does. Keys go through the keyboard
// controller (interrupt 09h), mouse changes through the mouse driver's event handler.
//
// Keys from the terminal, the window and the script that the BIOS buffer (or the
// program's own queue, SetKeyRoomCheck) has no room for wait on the host, in order with
// the mouse, so a paste or keys typed while the program is busy are not lost; only
// Ctrl-Break and a close of the view (close_request.h) jump the queue, as both are meant
// to reach a program that is not reading.
// Script steps and piped bytes come one per pump, as a typist keeping pace would.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "host_input_event.h"

namespace velkore::machine {

// Keyboard and mouse as at power-on.
void PowerOnInputDevices();

void PumpInput();
// Only the front-end's input, as it arrives at a frame edge: the user's keys reach the
// BIOS (and Ctrl-Break and Ctrl-C their interrupts) while the program is busy. Script
// steps and piped input still wait until the program looks.
void PumpFrontEndInput();

// True when no more input can come: the script has played out, or standard input
// (when it gives the keys) has ended. A program waiting for a key stops waiting then.
bool InputEnded();

// Whether keys can reach a full-screen program that shows its screen nowhere: an input
// script, or a standard input that still has something to give (a pipe whose writer is
// still there or left bytes behind, a file not read to its end). /dev/null, a closed
// descriptor or a pipe already ended give nothing, and neither does a terminal: only the
// terminal's front-end reads keys from it, and that one shows the screen.
bool InputCanComeUnseen();

// A console program that waits for a key reads it from the terminal from then on.
void ListenToConsoleKeys();

// The display asks its front-end for input through this (FrontEnd::TakeInput); the
// source answers false while the front-end reads no input of its own.
void SetFrontEndInputSource(std::function<bool(std::vector<HostInput>&)> source);

// Keys more than the BIOS buffer holds wait on the host until it has room; a program
// that moves keys on into a queue of its own says here whether that queue has room too.
// Null (the default) asks the BIOS buffer only.
void SetKeyRoomCheck(std::function<bool()> has_room);

// Where a script's dump steps write the screen (the display installs it); without one
// they do nothing.
void SetScreenDumper(std::function<void(const std::string& name)> dump);

// True when input is there to be pumped in now, so a halted processor wakes at once.
bool InputWaiting();

// Plays this script from now on, whatever the settings say (tests).
void UseInputScript(std::string_view script);
// Plays no script any more: input comes from the front-end again (tests).
void StopInputScript();

}  // namespace velkore::machine
