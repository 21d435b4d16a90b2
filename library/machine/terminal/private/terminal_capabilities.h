// What the user's terminal can show, found once when a front-end takes it: from the
// terminal's terminfo entry (TERM), COLORTERM and the locale's character set. A Linux
// console, a VT100 and an xterm each get what they support.
#pragma once

#include <string>

#include "ansi_screen_writer.h"

namespace velkore::machine {

// Whether the picture may go to the terminal as images, and in which form: asked of the
// terminal when it is taken, or forced (VPC_TERMINAL_PIXELS).
enum class TerminalImages { kOff, kAsk, kSixel, kKitty };

struct TerminalCapabilities {
  ColorDepth depth = ColorDepth::kTrueColor;
  bool utf8 = true;  // else characters go out as their nearest ASCII
  // The alternate screen; empty where the terminal has none (the picture is then drawn
  // on the main screen and cleared at the end).
  std::string enter_screen = "\x1b[?1049h", leave_screen = "\x1b[?1049l";
  bool mouse = true;  // xterm mouse reports (any motion, SGR form)
  bool cursor_shapes = true;  // the cursor's shape (DECSCUSR, terminfo's Ss)
  bool meta_modes = true;     // xterm's Meta key modes (terminfo's smm)
  // Inside a terminal multiplexer (tmux, screen), which shows an APC string as the
  // window's title: only questions it answers or passes on are asked there.
  bool multiplexer = false;
  // Its 16 colours can be set (OSC 4) and put back (OSC 104), as xterm's can.
  bool sets_palette = false;
  // Not the terminal's but the user's: the suspend key stops the program, or is a key.
  bool ctrl_z_suspends = true;
  TerminalImages images = TerminalImages::kOff;
};

// TERM's terminfo entry: its colours (COLORTERM truecolor or 24bit gives 24-bit colour
// where it has at least 8), alternate screen and mouse; the locale's character set
// (LC_ALL, LC_CTYPE, LANG) for UTF-8; a multiplexer where TMUX is set or TERM starts
// with "screen" or "tmux". The palette can be set where the entry says so (ccc, and
// initc as OSC 4) or where xterm itself runs (XTERM_VERSION), whose 16 colours its
// plain "xterm" entry does not count; never inside a multiplexer. An unknown TERM is
// taken as an xterm.
TerminalCapabilities ReadTerminalCapabilities();

// Whether the locale's character set is UTF-8.
bool LocaleIsUtf8();

}  // namespace velkore::machine
