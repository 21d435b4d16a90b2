// The viewer over a loaded text: the page, the scrolling (lines slide in by pixel rows
// through the CRT controller's preset row scan, one step per displayed frame), the input
// loop and the ending.
#pragma once

#include <cstdint>

#include "line_list.h"
#include "settings.h"

namespace velkore {
struct TEvent;
}

namespace velkore::glidevue {

class Viewer {
 public:
  Viewer(const LineList& lines, Settings settings);

  // Clears the screen, draws the first page and drops waiting input.
  void Show();
  // Takes input until something ends the viewer: a key or command it has no use for
  // (Esc, Alt+Q, closing the window), a press of a button.
  void Run();
  // Clears the row below the screen and the last row and gives the cursor back.
  void End();
  const Settings& settings() const { return settings_; }

  void ScrollForward(int n);
  void ScrollBackward(int n);

 private:
  int Rows() const;
  void WriteLineInto(LineList::Line line, int row);
  void DrawPage();
  // Whether the next line must go at once: input waits (it is put back), the move is
  // long, or the screen is not written directly.
  bool LineGoesAtOnce(int n);
  void SmoothLineDown(int k);
  void SmoothLineUp(int k);
  // The preset row scan from 0 to the character height in steps of 2^k, one a frame;
  // `scan` gives the register's value for the rows slid so far.
  template <typename Scan>
  void Slide(int k, Scan scan);
  // Handles an event by the input table; consumed events become empty.
  void Handle(TEvent& e);
  void HandleMouseMove(TEvent& e);

  const LineList& lines_;
  Settings settings_;
  LineList::Line top_, bottom_;
};

}  // namespace velkore::glidevue
