// The display powered on and off for a run, with the front-end the settings choose. The
// choice stands above the front-ends (the terminal, the window, headless), which stand
// side by side and know nothing of each other.
//
// The front-end is chosen by VPC_DISPLAY:
//   auto      (the default) the terminal when standard input and output are one (and
//             TERM is set and not "dumb"); else the window when a graphical display is
//             reachable (DISPLAY or WAYLAND_DISPLAY names one and it opens); else headless
//   terminal  the ANSI/VT terminal front-end on standard output
//   sdl       a window on the graphical display (window_module.h, VPC_ASPECT=4:3 for
//             a 4:3 picture); without one the program does not start
//   headless  no live picture
// The window and headless front-ends write the final screen when the program ends:
//   VPC_SCREEN_TEXT  the screen's characters as UTF-8 lines (ScreenText)
//   VPC_SCREEN_PNG   the picture as a pixel-exact PNG (font, colours, cursor)
// A console program always gets the headless front-end: it never takes the terminal
// over or opens a window, whatever the setting. VPC_TERMINAL_PIXELS (auto, off, sixel,
// kitty) says whether the terminal front-end asks the terminal for images or is told;
// it never asks a Linux console (TERM=linux), which would print the question. A setting
// the display cannot follow (an unknown front-end, no window for "sdl", an unwritable
// screen file) ends the program with status 1 before it starts, saying why.
//
// The speaker is heard through the host's sound device whatever the front-end
// (VPC_SOUND=on, the default), not at all (off), or written to a WAV file (wav:FILE).
#pragma once

#include "display.h"

namespace velkore::machine {

// Powers the video on and opens the front-end the settings choose.
void StartDisplay(DisplayUse use);
// Shows the last picture, gives the host back what the front-end took, and then writes
// the console output that waited for the terminal.
void StopDisplay();

}  // namespace velkore::machine
