// What shows the virtual PC's display to the user. The machine hands each front-end
// a snapshot of the picture and asks it to wait for input; nothing above the machine
// knows which front-end is in use.
#pragma once

#include <chrono>
#include <vector>

#include "host_input_event.h"
#include "screen_snapshot.h"

namespace velkore::machine {

class FrontEnd {
 public:
  virtual ~FrontEnd() = default;
  // Shows the picture; called at most once per display refresh.
  virtual void Present(const ScreenSnapshot& screen) = 0;
  // Sleeps until input arrives or the deadline passes, whichever is first.
  virtual void WaitForInput(std::chrono::steady_clock::time_point deadline) = 0;
  // Gives the host back what the front-end took (the terminal's modes and screen).
  virtual void Shutdown() = 0;
  // True while the front-end owns the terminal that standard output goes to, so plain
  // console output must wait until it has given the terminal back.
  virtual bool HoldsTerminal() const { return false; }
  // True when the user sees the front-end's own characters in place of the glyphs of
  // the character generator, so a program's font is not what shows.
  virtual bool DrawsOwnGlyphs() const { return false; }
  // False where the user sees no colours (a vt100): only bold and reverse video.
  virtual bool ShowsColors() const { return true; }
  // The most text rows the front-end shows whole, which the text modes then keep to; 0
  // where it shows any number (a window scales the picture).
  virtual int MostTextRows() const { return 0; }
  // Whether the mouse driver's pointer is drawn into the pictures: not before the user
  // has a mouse that reached the program.
  virtual bool ShowsPointer() const { return true; }
  // The keys, mouse changes and view events that have arrived, taken without waiting
  // and added to `inputs`; false while the front-end reads no input of its own.
  virtual bool TakeInput(std::vector<HostInput>& /*inputs*/) { return false; }
};

}  // namespace velkore::machine
