// The front-end for an ANSI/VT terminal. On its first picture it takes the terminal
// over (no echo, no line editing, no signal keys, so Ctrl-C arrives as a byte; the
// alternate screen; the terminal's cursor hidden until the PC's is placed; SGR mouse
// reports of any motion, 1003 and 1006, unless the machine has no mouse) and from then
// on sends only what changed. Input not yet read when it gives the terminal back is
// dropped. It gives the terminal back as it found it when it shuts down, and also when
// any signal whose default action ends the process arrives: the handlers write a
// prepared restore sequence, put the saved terminal modes back and let the signal take
// its course. On SIGTSTP it gives the terminal back and stops; on SIGCONT it takes the
// terminal again and repaints. A terminal with fewer rows than the screen (but at least
// 20, below which no program's windows fit) has the text modes keep to its rows
// (MostTextRows), so the programs lay themselves out to show everything. On SIGWINCH it
// fits the picture to the new size and repaints; a terminal smaller than the screen
// shows the picture from its top-left corner and, on its last row, a notice that it is
// too small. Where the terminal shows images (asked when it is taken, or forced), a
// screen its cells cannot show exactly goes to it as an image
// (`TerminalPictureWriter`), cells again as soon as they can, and also while its cells
// are too small for a legible image unless images were forced. Images go out at most
// every 40 ms; the terminal's cursor is hidden while an image draws the VGA's. The
// restore sequence starts with ST (an image a signal broke off ends there) and leaves
// sixel display mode; a write under way when the terminal went to the shell is dropped
// on return (terminal_owner::ContinuePending), a repaint follows. In mode 13h the
// terminal's mouse cells are mapped over the BIOS's 40 x 25. The mouse driver's pointer
// shows only once the terminal has reported the mouse, so a terminal without one (a
// vt100) never shows it. Where the terminal lets a program set its 16 colours (xterm),
// they are the VGA's while the program holds it and the terminal's own again on every
// way out; inside tmux or screen nothing is asked that they would show.
#pragma once

#include <optional>
#include <string>

#include "ansi_screen_writer.h"
#include "front_end.h"
#include "terminal_capabilities.h"
#include "terminal_input_parser.h"
#include "terminal_picture.h"
#include "terminal_probe.h"

namespace velkore::machine {

class TerminalFrontEnd : public FrontEnd {
 public:
  TerminalFrontEnd(int input_fd, int output_fd, const TerminalCapabilities& capabilities);
  ~TerminalFrontEnd() override;

  void Present(const ScreenSnapshot& screen) override;
  void WaitForInput(std::chrono::steady_clock::time_point deadline) override;
  void Shutdown() override;
  bool HoldsTerminal() const override { return active_; }
  // Cells show code page 437 through the terminal's own font; a terminal that shows
  // images gets a user font's screen as a picture instead, where it is legible there.
  bool DrawsOwnGlyphs() const override;
  // The terminal's rows as they were when the front-end was made, where there are at
  // least 20; else 0. A larger terminal than the screen changes nothing.
  int MostTextRows() const override { return most_text_rows_; }
  bool ShowsPointer() const override { return mouse_reported_; }
  bool ShowsColors() const override { return capabilities_.depth != ColorDepth::kNone; }
  // Keys and mouse reports decoded from the terminal's bytes; the mouse is reported in
  // the virtual screen's pixels of the picture last shown.
  bool TakeInput(std::vector<HostInput>& inputs) override;


 private:
  void TakeOver();
  void WriteAll(const std::string& bytes);
  void ReadTerminalSize();
  // The terminal's 16 colours made the VGA's, where it takes that (put back by the
  // restore sequence).
  void SetPalette();
  // Asks the terminal whether it shows images (unless told) and sets up their writer.
  void FindImages();
  // The user asked for images (VPC_TERMINAL_PIXELS): they are shown even too small to
  // read.
  bool ImagesForced() const;
  // Whether this screen goes out as an image: cells cannot show it as it is, and the
  // image is legible or asked for.
  bool ShowsImage(const ScreenSnapshot& screen) const;
  // The bytes that show this picture, fitted to the terminal: as cells, or as an image
  // where cells cannot show it and the terminal can show images.
  std::string Picture(const ScreenSnapshot& screen);
  // The terminal's last row says that it is too small for the picture.
  std::string CroppedNotice(int columns, int rows) const;
  // Repaints after the shell had the terminal or its size changed (flags the signal
  // handlers set).
  void CatchUpWithSignals();
  // Sends the picture, or holds an image back while the last one is too recent.
  void Show(const ScreenSnapshot& screen);
  // Waits for the terminal's bytes until the deadline; true when some came or the input
  // ended.
  bool PollInput(std::chrono::steady_clock::time_point deadline);

  int input_fd_, output_fd_;
  AnsiScreenWriter writer_;
  TerminalCapabilities capabilities_;
  std::optional<TerminalPictureWriter> pictures_;  // where the terminal shows images
  bool showing_images_ = false;
  // Images go out at most every kImageGap: the picture held back meanwhile is sent when
  // the gap has passed, by the next present or the wait.
  std::chrono::steady_clock::time_point next_image_{};
  bool image_held_ = false;
  bool active_ = false;
  // The picture shown, for repaints and for the geometry the mouse is reported in.
  std::optional<ScreenSnapshot> last_;
  int terminal_columns_ = 80, terminal_rows_ = 25;
  int most_text_rows_ = 0;
  CellGrid fitted_{-1, -1};  // the cells the fit was made for
  CellGrid mouse_grid_;      // the cells the mouse is reported over
  bool cropped_ = false;
  bool resized_ = false;  // a resize not yet reported to the machine
  bool input_closed_ = false;
  bool mouse_reported_ = false;
  std::string input_;  // bytes that arrived while waiting, not yet decoded
  TerminalInputParser parser_;
};

}  // namespace velkore::machine
