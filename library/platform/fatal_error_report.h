// The fatal error report: when a program ends with a non-zero exit code, a red bar with
// the code and its text and an apology are written on the text screen before the
// program returns to DOS. A code F000h + n ends the program quietly with code n. The
// report also goes to the console stream (the text screen's echo), so it reaches a pipe
// and is still there after a full-screen program has given the terminal back.
#pragma once

namespace velkore {

extern bool ReportFatalErrors;  // false: no report
extern bool ClearOnFatalError;  // true: clear the window first; false: start a new line

// Puts the report at the head of the exit chain; it runs once, when the program ends.
void InstallFatalErrorReport();

}  // namespace velkore
