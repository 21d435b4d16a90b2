#include "terminal_front_end.h"

#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <utility>

namespace velkore::machine {
namespace {

// Colours and attributes off, cursor shown in the terminal's default style, main screen;
// mouse reports (every motion, SGR form) off.
constexpr char kRestoreSequence[] = "\x1b[0m\x1b[0 q\x1b[?25h\x1b[?1049l\x1b[?1003l\x1b[?1006l";
constexpr char kTakeOverSequence[] = "\x1b[?1049h\x1b[?25l\x1b[0m\x1b[2J\x1b[?1003h\x1b[?1006h";

constexpr std::array<int, 8> kRestoringSignals = {SIGINT, SIGTERM, SIGHUP, SIGSEGV,
                                                  SIGBUS, SIGFPE,  SIGILL, SIGABRT};

// What a signal handler needs, set before the handlers go in; the handler itself only
// makes async-signal-safe calls.
struct SavedTerminal {
  int input_fd = -1, output_fd = -1;
  bool have_modes = false;
  termios modes{};
  std::array<struct sigaction, kRestoringSignals.size()> previous{};
};
SavedTerminal g_saved;

void RestoreTerminal() {
  ssize_t ignored = write(g_saved.output_fd, kRestoreSequence, sizeof kRestoreSequence - 1);
  (void)ignored;
  // TCSAFLUSH drops the input not yet read, so mouse reports sent before reporting went
  // off do not land in the shell.
  if (g_saved.have_modes) tcsetattr(g_saved.input_fd, TCSAFLUSH, &g_saved.modes);
}

void OnFatalSignal(int signal_number) {
  const int saved_errno = errno;
  RestoreTerminal();
  errno = saved_errno;
  // SA_RESETHAND put the default action back; the signal ends the process as it would
  // have without us once this handler returns.
  raise(signal_number);
}

void InstallHandlers() {
  for (std::size_t i = 0; i < kRestoringSignals.size(); ++i) {
    struct sigaction action {};
    action.sa_handler = OnFatalSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESETHAND;
    sigaction(kRestoringSignals[i], &action, &g_saved.previous[i]);
  }
}

void RemoveHandlers() {
  for (std::size_t i = 0; i < kRestoringSignals.size(); ++i) {
    sigaction(kRestoringSignals[i], &g_saved.previous[i], nullptr);
  }
}

}  // namespace

TerminalFrontEnd::TerminalFrontEnd(int input_fd, int output_fd, ColorDepth depth)
    : input_fd_(input_fd), output_fd_(output_fd), writer_(depth) {}

TerminalFrontEnd::~TerminalFrontEnd() {
  Shutdown();
}

ColorDepth TerminalFrontEnd::DepthFromEnvironment() {
  const char* colorterm = std::getenv("COLORTERM");
  const bool truecolor = colorterm != nullptr && (std::strcmp(colorterm, "truecolor") == 0 ||
                                                  std::strcmp(colorterm, "24bit") == 0);
  return truecolor ? ColorDepth::kTrueColor : ColorDepth::kSixteen;
}

void TerminalFrontEnd::WriteAll(const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t put = write(output_fd_, bytes.data() + done, bytes.size() - done);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return;
    done += static_cast<std::size_t>(put);
  }
}

void TerminalFrontEnd::TakeOver() {
  g_saved.input_fd = input_fd_;
  g_saved.output_fd = output_fd_;
  g_saved.have_modes = tcgetattr(input_fd_, &g_saved.modes) == 0;
  InstallHandlers();
  if (g_saved.have_modes) {
    termios raw = g_saved.modes;
    // Keys come one by one and unechoed; Ctrl+C arrives as a byte, so that the program
    // can take it as its break key.
    raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ICANON | IEXTEN | ISIG);
    raw.c_iflag &= ~static_cast<tcflag_t>(IXON | ICRNL);
    raw.c_cc[VMIN] = 0;
    raw.c_cc[VTIME] = 0;
    tcsetattr(input_fd_, TCSANOW, &raw);
  }
  winsize size{};
  if (ioctl(output_fd_, TIOCGWINSZ, &size) == 0 && size.ws_col > 0 && size.ws_row > 0) {
    writer_.SetTerminalSize(size.ws_col, size.ws_row);
  }
  WriteAll(kTakeOverSequence);
  active_ = true;
}

void TerminalFrontEnd::Present(const ScreenSnapshot& screen) {
  if (!active_) TakeOver();
  columns_ = std::max(screen.columns, 1);
  rows_ = std::max(screen.rows, 1);
  pointer_width_ = screen.pointer_width;
  pointer_height_ = screen.pointer_height;
  WriteAll(writer_.Update(screen));
}

void TerminalFrontEnd::WaitForInput(std::chrono::steady_clock::time_point deadline) {
  if (input_closed_) {
    std::this_thread::sleep_until(deadline);
    return;
  }
  // Rounded up: a wait cut short of the deadline would come straight back, and the caller
  // would spin through the last millisecond before each tick.
  const auto left =
      std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
  pollfd wanted{input_fd_, POLLIN, 0};
  if (poll(&wanted, 1, static_cast<int>(std::max<std::int64_t>(left.count(), 0))) <= 0) return;
  char buffer[256];
  const ssize_t got = read(input_fd_, buffer, sizeof buffer);
  if (got > 0) {
    input_.append(buffer, static_cast<std::size_t>(got));
  } else if (got == 0 || (errno != EINTR && errno != EAGAIN)) {
    input_closed_ = true;  // end of input: from now on only the deadline wakes us
  }
}

bool TerminalFrontEnd::TakeInput(std::vector<HostInput>& inputs) {
  if (!active_) return false;
  WaitForInput(std::chrono::steady_clock::now());
  const auto now = std::chrono::steady_clock::now();
  const std::size_t first = inputs.size();
  parser_.Feed(std::exchange(input_, {}), now, inputs);
  parser_.Tick(now, inputs);
  for (std::size_t i = first; i < inputs.size(); ++i) {
    HostInput& input = inputs[i];
    if (input.kind != HostInput::Kind::kMouseCell) continue;
    // The top-left pixel of the cell, as the driver counts cells.
    input = HostInput::Mouse((input.x - 1) * pointer_width_ / columns_,
                             (input.y - 1) * pointer_height_ / rows_, input.buttons);
  }
  return true;
}

void TerminalFrontEnd::Shutdown() {
  if (!active_) return;
  RestoreTerminal();
  RemoveHandlers();
  active_ = false;
}

}  // namespace velkore::machine
