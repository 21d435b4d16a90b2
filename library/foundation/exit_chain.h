// The chain of exit steps every way out of a program runs through.
//
// Each unit that needs to clean up at exit puts a step at the head of the chain when it
// starts, so the steps run in the reverse order of start-up: the fatal error report
// before the screen is given back, the screen last. A step may change ExitCode (the
// fatal error report turns F000h + n into n). Halt runs the chain and ends the program;
// the host process status is the low byte of the final code.
#pragma once

#include <cstdint>
#include <functional>

namespace velkore {

inline constexpr int kExitOldDos = 1;
inline constexpr int kExitOutOfMemory = 8;
inline constexpr int kExitBadParameter = 2001;

// The code the program is ending with, while the exit steps run.
extern int ExitCode;

// Puts a step at the head of the chain; it runs once, at exit.
void AddExitStep(std::function<void()> step);

// Ends the program with `code`: every exit step runs, newest first, then the process
// ends. A step that calls Halt changes the code and the remaining steps still run.
[[noreturn]] void Halt(int code);

}  // namespace velkore
