// The front-end for an ANSI/VT terminal. On its first picture it takes the terminal
// over (no echo, no line editing, the alternate screen, the terminal's cursor hidden
// until the PC's is placed) and from then on sends only what changed. It gives the
// terminal back as it found it when it shuts down, and also when the process is ended
// by SIGINT, SIGTERM or SIGHUP or crashes (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT):
// the handlers write a prepared restore sequence, put the saved terminal modes back
// and let the signal take its course.
#pragma once

#include <string>

#include "ansi_screen_writer.h"
#include "front_end.h"

namespace velkore::machine {

class TerminalFrontEnd : public FrontEnd {
 public:
  TerminalFrontEnd(int input_fd, int output_fd, ColorDepth depth);
  ~TerminalFrontEnd() override;

  void Present(const ScreenSnapshot& screen) override;
  void WaitForInput(std::chrono::steady_clock::time_point deadline) override;
  void Shutdown() override;
  bool HoldsTerminal() const override { return active_; }
  bool TakeKeyboardBytes(std::string& bytes) override;

  // Bytes that arrived while waiting, kept for the keyboard to take.
  std::string TakeInput();

  // Truecolor when COLORTERM says the terminal has it, else the 16 colours.
  static ColorDepth DepthFromEnvironment();

 private:
  void TakeOver();
  void WriteAll(const std::string& bytes);

  int input_fd_, output_fd_;
  AnsiScreenWriter writer_;
  bool active_ = false;
  bool input_closed_ = false;
  std::string input_;
};

}  // namespace velkore::machine
