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

// The sequences that take the terminal and give it back, made before the signal
// handlers go in, so that they only write prepared bytes.
struct Sequence {
  std::array<char, 256> bytes{};
  std::size_t size = 0;
  void Set(const std::string& text) {
    size = std::min(text.size(), bytes.size());
    std::memcpy(bytes.data(), text.data(), size);
  }
};

// Colours and attributes off, cursor shown in the terminal's default style, main screen
// (or, without an alternate screen, the picture cleared away); mouse reports (every
// motion, SGR form) off.
std::string RestoreSequence(const TerminalCapabilities& caps) {
  std::string text = "\x1b[0m\x1b[0 q\x1b[?25h";
  text += caps.leave_screen.empty() ? "\x1b[2J\x1b[H" : caps.leave_screen;
  if (caps.mouse) text += "\x1b[?1003l\x1b[?1006l";
  return text;
}

std::string TakeOverSequence(const TerminalCapabilities& caps) {
  std::string text = caps.enter_screen + "\x1b[?25l\x1b[0m\x1b[2J";
  if (caps.mouse) text += "\x1b[?1003h\x1b[?1006h";
  return text;
}

// Every signal whose default action ends the process: the terminal is given back first.
constexpr std::array kEndingSignals = {
    SIGHUP,  SIGINT,  SIGQUIT, SIGILL,  SIGTRAP, SIGABRT, SIGBUS,    SIGFPE,
    SIGUSR1, SIGSEGV, SIGUSR2, SIGPIPE, SIGALRM, SIGTERM, SIGXCPU,   SIGXFSZ,
    SIGVTALRM, SIGPROF, SIGIO, SIGSYS,
#ifdef SIGSTKFLT
    SIGSTKFLT,
#endif
#ifdef SIGPWR
    SIGPWR,
#endif
};
// And the ones it takes part in: suspend, continue, a new window size.
constexpr std::array kJobSignals = {SIGTSTP, SIGCONT, SIGWINCH};

// What the signal handlers need, set before they go in; they only make
// async-signal-safe calls and leave the rest to the front-end through the flags.
struct SavedTerminal {
  int input_fd = -1, output_fd = -1;
  bool have_modes = false;
  termios modes{};  // the user's modes, given back
  termios raw{};    // the modes the program runs with
  Sequence restore, take_over;
  std::array<struct sigaction, kEndingSignals.size()> previous{};
  std::array<struct sigaction, kJobSignals.size()> previous_job{};
  volatile sig_atomic_t suspended = 0;
  volatile sig_atomic_t resized = 0;    // the terminal's size may have changed
  volatile sig_atomic_t continued = 0;  // the terminal was the shell's for a while
};
SavedTerminal g_saved;

void WriteSafely(const char* bytes, std::size_t size) {
  while (size > 0) {
    const ssize_t put = write(g_saved.output_fd, bytes, size);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return;
    bytes += put;
    size -= static_cast<std::size_t>(put);
  }
}

void RestoreTerminal() {
  WriteSafely(g_saved.restore.bytes.data(), g_saved.restore.size);
  // TCSAFLUSH drops the input not yet read, so mouse reports sent before reporting went
  // off do not land in the shell.
  if (g_saved.have_modes) tcsetattr(g_saved.input_fd, TCSAFLUSH, &g_saved.modes);
}

void TakeTerminal() {
  if (g_saved.have_modes) tcsetattr(g_saved.input_fd, TCSANOW, &g_saved.raw);
  WriteSafely(g_saved.take_over.bytes.data(), g_saved.take_over.size);
}

void OnEndingSignal(int signal_number) {
  const int saved_errno = errno;
  RestoreTerminal();
  errno = saved_errno;
  // SA_RESETHAND put the default action back; the signal ends the process as it would
  // have without us once this handler returns.
  raise(signal_number);
}

// Ctrl-Z from the shell's job control (the key itself reaches the program): the shell
// gets its terminal back while the program is stopped.
void OnSuspend(int) {
  const int saved_errno = errno;
  RestoreTerminal();
  g_saved.suspended = 1;
  struct sigaction stop {};
  stop.sa_handler = SIG_DFL;
  sigemptyset(&stop.sa_mask);
  struct sigaction ours {};
  sigaction(SIGTSTP, &stop, &ours);
  sigset_t tstp;
  sigemptyset(&tstp);
  sigaddset(&tstp, SIGTSTP);
  sigprocmask(SIG_UNBLOCK, &tstp, nullptr);
  raise(SIGTSTP);  // stops here until SIGCONT
  sigaction(SIGTSTP, &ours, nullptr);
  errno = saved_errno;
}

void OnContinue(int) {
  const int saved_errno = errno;
  if (g_saved.suspended) {
    // The user may have changed the terminal's settings meanwhile: those are theirs now.
    if (g_saved.have_modes) g_saved.have_modes = tcgetattr(g_saved.input_fd, &g_saved.modes) == 0;
    g_saved.suspended = 0;
  }
  TakeTerminal();
  g_saved.continued = 1;
  errno = saved_errno;
}

void OnResize(int) {
  g_saved.resized = 1;
}

void InstallHandlers() {
  for (std::size_t i = 0; i < kEndingSignals.size(); ++i) {
    struct sigaction action {};
    action.sa_handler = OnEndingSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESETHAND;
    sigaction(kEndingSignals[i], nullptr, &g_saved.previous[i]);
    // A signal the program's parent chose to ignore stays ignored.
    if (g_saved.previous[i].sa_handler != SIG_IGN) sigaction(kEndingSignals[i], &action, nullptr);
  }
  constexpr std::array<void (*)(int), kJobSignals.size()> kHandlers = {OnSuspend, OnContinue,
                                                                       OnResize};
  for (std::size_t i = 0; i < kJobSignals.size(); ++i) {
    struct sigaction action {};
    action.sa_handler = kHandlers[i];
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(kJobSignals[i], &action, &g_saved.previous_job[i]);
  }
}

void RemoveHandlers() {
  for (std::size_t i = 0; i < kEndingSignals.size(); ++i) {
    sigaction(kEndingSignals[i], &g_saved.previous[i], nullptr);
  }
  for (std::size_t i = 0; i < kJobSignals.size(); ++i) {
    sigaction(kJobSignals[i], &g_saved.previous_job[i], nullptr);
  }
}

bool TakeFlag(volatile sig_atomic_t& flag) {
  if (!flag) return false;
  flag = 0;
  return true;
}

}  // namespace

TerminalFrontEnd::TerminalFrontEnd(int input_fd, int output_fd,
                                   const TerminalCapabilities& capabilities)
    : input_fd_(input_fd),
      output_fd_(output_fd),
      writer_(capabilities.depth, capabilities.utf8),
      capabilities_(capabilities) {}

TerminalFrontEnd::~TerminalFrontEnd() {
  Shutdown();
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
  g_saved.restore.Set(RestoreSequence(capabilities_));
  g_saved.take_over.Set(TakeOverSequence(capabilities_));
  g_saved.suspended = 0;
  g_saved.resized = 0;
  g_saved.continued = 0;
  g_saved.have_modes = tcgetattr(input_fd_, &g_saved.modes) == 0;
  if (g_saved.have_modes) {
    termios raw = g_saved.modes;
    // Keys come one by one and unechoed; Ctrl+C arrives as a byte, so that the program
    // can take it as its break key, and Ctrl+Z as the key it is on a PC.
    raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ICANON | IEXTEN | ISIG);
    raw.c_iflag &= ~static_cast<tcflag_t>(IXON | ICRNL);
    raw.c_cc[VMIN] = 0;
    raw.c_cc[VTIME] = 0;
    g_saved.raw = raw;
  }
  InstallHandlers();
  TakeTerminal();
  ReadTerminalSize();
  active_ = true;
}

void TerminalFrontEnd::ReadTerminalSize() {
  winsize size{};
  if (ioctl(output_fd_, TIOCGWINSZ, &size) == 0 && size.ws_col > 0 && size.ws_row > 0) {
    terminal_columns_ = size.ws_col;
    terminal_rows_ = size.ws_row;
  }
  fitted_columns_ = fitted_rows_ = -1;  // fit the picture again
}

std::string TerminalFrontEnd::Picture(const ScreenSnapshot& screen) {
  if (screen.columns != fitted_columns_ || screen.rows != fitted_rows_) {
    fitted_columns_ = screen.columns;
    fitted_rows_ = screen.rows;
    cropped_ = screen.columns > terminal_columns_ || screen.rows > terminal_rows_;
    // A terminal too small keeps its last row for the notice; the picture keeps its
    // top-left corner in the terminal's.
    writer_.SetTerminalSize(terminal_columns_, cropped_ ? terminal_rows_ - 1 : terminal_rows_);
  }
  const bool repaint = writer_.NeedsRepaint(screen);
  std::string out = writer_.Update(screen);
  if (cropped_ && repaint) {
    std::string notice = " The terminal (" + std::to_string(terminal_columns_) + "x" +
                         std::to_string(terminal_rows_) + ") is smaller than the screen (" +
                         std::to_string(screen.columns) + "x" + std::to_string(screen.rows) +
                         "): enlarge it to see all of it ";
    notice.resize(static_cast<std::size_t>(terminal_columns_), ' ');
    out += "\x1b[" + std::to_string(terminal_rows_) + ";1H\x1b[0;1;7m" + notice + "\x1b[0m";
    // The notice moved the terminal's cursor and changed its colours: put them back.
    writer_.ForgetCursorAndPen();
    out += writer_.Update(screen);
  }
  return out;
}

void TerminalFrontEnd::CatchUpWithSignals() {
  bool repaint = false;
  if (TakeFlag(g_saved.continued)) {
    writer_.Invalidate();  // the shell has written over the screen
    repaint = true;
  }
  if (TakeFlag(g_saved.resized)) {
    ReadTerminalSize();
    resized_ = true;
    repaint = true;
  }
  if (repaint && last_) WriteAll(Picture(*last_));
}

void TerminalFrontEnd::Present(const ScreenSnapshot& screen) {
  if (!active_) TakeOver();
  CatchUpWithSignals();
  last_ = screen;
  WriteAll(Picture(screen));
}

void TerminalFrontEnd::WaitForInput(std::chrono::steady_clock::time_point deadline) {
  if (active_) CatchUpWithSignals();
  if (input_closed_) {
    std::this_thread::sleep_until(deadline);
    return;
  }
  // Rounded up: a wait cut short of the deadline would come straight back, and the caller
  // would spin through the last millisecond before each tick.
  const auto left =
      std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
  pollfd wanted{input_fd_, POLLIN, 0};
  const int ready = poll(&wanted, 1, static_cast<int>(std::max<std::int64_t>(left.count(), 0)));
  // A resize or a return from the shell wakes the poll: show the picture again at once.
  if (active_) CatchUpWithSignals();
  if (ready <= 0) return;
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
  if (std::exchange(resized_, false)) {
    HostInput resize{HostInput::Kind::kResize};
    resize.x = terminal_columns_;
    resize.y = terminal_rows_;
    inputs.push_back(resize);
  }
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
