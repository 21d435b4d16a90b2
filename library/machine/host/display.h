// The display of the virtual PC as the host shows it: which front-end, when pictures
// are handed to it, how an idle processor waits, and where the speaker is heard. The
// plain console stream that command-line programs write to is console_stream.h.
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

#include <functional>
#include <memory>

#include "front_end.h"

namespace velkore::machine {

enum class DisplayUse {
  kConsole,     // a command-line program: output is a plain stream
  kFullScreen,  // a program that owns the screen while it runs
};

// Powers the video on and opens the front-end the settings choose.
void StartDisplay(DisplayUse use);
// Puts another front-end in place (tests); the old one is shut down. From then on the
// hardware's frames and waits (host_link.h) go to it: the picture at most once a frame
// of the machine's clock (and at most 140 times a second of the host's), each wait
// until input arrives or its deadline. The speaker sounds as VPC_SOUND says.
void UseFrontEnd(std::unique_ptr<FrontEnd> front_end);
// Hears the speaker there instead of on the host's sound device (tests).
void UseSpeaker(std::function<void(double hertz)> speaker);
// Whether the front-end shows its own characters rather than the loaded font's glyphs
// (a terminal); false without a front-end.
bool FrontEndDrawsOwnGlyphs();
// Whether the front-end shows colours; false on a terminal without them (a vt100), where
// the windows mark buttons and the focus by other means. True without a front-end.
bool FrontEndShowsColors();
// Shows the last picture, gives the host back what the front-end took, and then writes
// the console output that waited for the terminal.
void StopDisplay();

}  // namespace velkore::machine
