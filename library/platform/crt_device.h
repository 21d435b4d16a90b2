// The "CRT" text device: standard output written into the current window in TextAttr,
// and standard input read a line at a time through the line editor (ReadInputLine).
// CR, LF and backspace are obeyed while ControlChars is on; LF is the host's line end and
// stands for DOS's CR LF, so it starts the next line at the window's left edge.
// A command-line program's output into a file or a pipe is not drawn, unless a picture
// of the screen is asked for or an input script runs: only the cursor moves over it.
#pragma once

namespace velkore {

// Makes the device take standard output and input; at exit the platform gives them back
// to DOS.
void InstallCrtDevice();
void RemoveCrtDevice();

}  // namespace velkore
