// The one owner of the user's terminal while a program has it in a mode of its own: the
// full-screen front-end (raw keys, alternate screen, mouse) or a command-line program
// that reads single keys (unechoed). Whoever takes it, the terminal is given back the
// same way on every way out: at the end, when any signal whose default action ends the
// process arrives (a prepared sequence and the saved modes, then the signal takes its
// course; a signal the parent ignores stays ignored), and while the program is stopped
// by SIGTSTP. On SIGCONT the terminal is taken again, and at once when the kernel
// discards the stop (a process group no shell can continue); the owner's user repaints.
#pragma once

#include <termios.h>

#include <string>

namespace velkore::machine::terminal_owner {

// Takes the terminal: saves the modes of `input_fd`, puts `modes_for_program(saved)` in
// force and writes `take` to `output_fd`; `give_back` is written when it is given back.
// Taking it again while held changes nothing. False when `input_fd` is no terminal (the
// sequences are still written and given back).
using ModesFor = termios (*)(const termios& saved);
bool Take(int input_fd, int output_fd, ModesFor modes_for_program, const std::string& take,
          const std::string& give_back);
void GiveBack();
bool Held();

// What happened since the last look (set by the signal handlers): the terminal came
// back from the shell (SIGCONT), or its size changed (SIGWINCH).
bool TakeContinued();
bool TakeResized();
// Whether the terminal came back from the shell without the owner having looked yet: a
// write under way when it was given away is better dropped, a repaint follows.
bool ContinuePending();

}  // namespace velkore::machine::terminal_owner
