// Power on and off: the virtual PC a program runs on.
#pragma once

namespace velkore::machine {

// Answers --help and --version (standard_options.h) and ends there; otherwise reads the
// machine's settings (drives, memory, DOS version) and takes the program's command
// line; every program calls it first. From then on argv[1] to argv[argc - 1]
// hold the arguments in code page 437 (host_names.h), as DOS would have passed them,
// and a file-size limit is a full disk: a write past it fails rather than ending the
// process. An allocation the host refuses from then on takes the out-of-memory exit.
void StartMachine(int argc, char** argv);

// How the program ends when the host refuses it memory (an allocation fails, from then
// on never with an exception): `exit` says so the program's way and ends it, never
// returning. Until a program names one, the machine says so on standard error and ends
// with DOS's code 8 (insufficient memory). StartMachine holds 1 MiB back and gives it up
// first, so the way out has room to run; should it run short all the same, the process
// ends with 8 at once.
void SetOutOfMemoryExit(void (*exit)());

// Flushes what the program wrote, closes its files and ends the host process. The
// process status is the low byte of the exit code, as DOS passes it on (2001 ends with
// status 209). When standard output lost bytes (dos::StandardOutputError) the loss is
// said on standard error ("confward: standard output: No space left on device") and a
// program that would have ended with 0 ends with 160, so a script reading the output
// learns it was cut short.
[[noreturn]] void PowerOff(int exit_code);

// Powers the machine on again for the next test in the same process: the drives from
// the settings, an empty heap, the VGA in mode 3 with its video memory cleared,
// keyboard and mouse as at power-on, and a script of no input. What it leaves as it
// was: the clock, the display's front-end, the open files and the command line.
void ResetMachineForTests();

}  // namespace velkore::machine
