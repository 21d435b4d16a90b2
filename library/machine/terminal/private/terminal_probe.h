// Finding out, when the terminal is taken, whether it can show images and how large its
// cells are in pixels: it is asked (kitty graphics query, cell size, whether it knows
// sixel display mode, primary device attributes, which every terminal answers and
// answers last) and its answers are read
// for a short while (80 ms at most), after raw mode is on so the answers are not echoed.
// A terminal that does not answer, answers late or answers garbage is taken to show no
// images; what is late reaches the input parser, which drops terminal answers, and keys
// typed meanwhile are handed on. The cell size falls back on ws_xpixel / ws_col: xterm
// answers no CSI 16 t by default, and its window size counts its border, which the
// division drops.
#pragma once

#include <chrono>
#include <string>
#include <string_view>

#include "terminal_capabilities.h"

namespace velkore::machine {

// What the terminal's answers said.
struct TerminalPixels {
  TerminalImages images = TerminalImages::kOff;  // kSixel, kKitty or kOff
  int cell_width = 0, cell_height = 0;           // 0 when unknown
  // It knows sixel display mode (DECSDM), in which a sixel image never scrolls it.
  bool sixel_display_mode = false;
};

// The questions, in the order the answers are awaited: the device attributes last.
inline constexpr std::string_view kTerminalPixelQueries =
    "\x1b_Gi=31,s=1,v=1,a=q,t=d,f=24;AAAA\x1b\\"  // a kitty graphics query
    "\x1b[16t"                                    // the cell size in pixels
    "\x1b[?80$p"                                  // DECRQM: is DECSDM known?
    "\x1b[c";                                     // primary device attributes
// The same without the kitty query, for a terminal multiplexer (tmux, screen): it takes
// an APC string for the window's title, which its status line shows and keeps.
inline constexpr std::string_view kMultiplexerPixelQueries =
    kTerminalPixelQueries.substr(kTerminalPixelQueries.find("\x1b[16t"));

// Reads the answers from the bytes as they arrive: the device attributes (a 4 among
// them is sixel graphics; they end the answers), the cell size (CSI 6;height;width t),
// the mode's state (CSI ? 80;state $ y, 1 to 4 where the mode is known) and the kitty
// query's OK. Bytes that are no answer are kept as typed input.
class TerminalPixelAnswers {
 public:
  void Feed(std::string_view bytes);
  bool Complete() const { return complete_; }
  // The answers; sixel where a terminal has both.
  TerminalPixels Result() const;
  // The bytes that were no answer, an unfinished sequence included.
  std::string TakeTyped();

 private:
  // The bytes a sequence at the start of pending_ takes; 0 when it is not complete.
  std::size_t Answer();

  std::string pending_, typed_;
  bool complete_ = false, sixel_ = false, kitty_ = false, display_mode_ = false;
  int cell_width_ = 0, cell_height_ = 0;
};

// Asks the terminal on `output_fd` the `queries` (one of the two above) and reads its
// answers from `input_fd` (raw mode) until the device attributes have come or `limit`
// has passed. The cell size falls back on the pixel size the terminal gives the kernel.
// Keys typed meanwhile are added to `typed`.
TerminalPixels ProbeTerminalPixels(int input_fd, int output_fd, std::chrono::milliseconds limit,
                                   std::string& typed,
                                   std::string_view queries = kTerminalPixelQueries);

// The cell size from the kernel's window size (ws_xpixel, ws_ypixel), 0 when unset.
TerminalPixels KernelCellSize(int fd);

}  // namespace velkore::machine
