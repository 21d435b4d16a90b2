#include "terminal_owner.h"

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>

namespace velkore::machine::terminal_owner {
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
  bool held = false;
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
  // A signal from outside goes on to the action in force before ours (the default, or a
  // handler that also has something to finish, such as writing standard output); a fault
  // keeps the default action SA_RESETHAND put back. Either way it ends the process as it
  // would have without us once this handler returns.
  const bool fault = signal_number == SIGILL || signal_number == SIGTRAP ||
                     signal_number == SIGABRT || signal_number == SIGBUS ||
                     signal_number == SIGFPE || signal_number == SIGSEGV || signal_number == SIGSYS;
  for (std::size_t i = 0; i < kEndingSignals.size() && !fault; ++i) {
    if (kEndingSignals[i] == signal_number) sigaction(signal_number, &g_saved.previous[i], nullptr);
  }
  errno = saved_errno;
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
  // Still suspended: the kernel discarded the stop (a process group no shell can continue,
  // such as one started with setsid), so the program goes on and takes its terminal back.
  if (g_saved.suspended) {
    g_saved.suspended = 0;
    TakeTerminal();
    g_saved.continued = 1;
  }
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

bool Take(int input_fd, int output_fd, ModesFor modes_for_program, const std::string& take,
          const std::string& give_back) {
  if (g_saved.held) return true;
  g_saved.input_fd = input_fd;
  g_saved.output_fd = output_fd;
  g_saved.take_over.Set(take);
  g_saved.restore.Set(give_back);
  g_saved.suspended = 0;
  g_saved.resized = 0;
  g_saved.continued = 0;
  g_saved.have_modes = tcgetattr(input_fd, &g_saved.modes) == 0;
  if (g_saved.have_modes) g_saved.raw = modes_for_program(g_saved.modes);
  InstallHandlers();
  TakeTerminal();
  g_saved.held = true;
  return g_saved.have_modes;
}

void GiveBack() {
  if (!g_saved.held) return;
  RestoreTerminal();
  RemoveHandlers();
  g_saved.held = false;
}

bool Held() {
  return g_saved.held;
}

bool TakeContinued() {
  return TakeFlag(g_saved.continued);
}

bool ContinuePending() {
  return g_saved.continued != 0;
}

bool TakeResized() {
  return TakeFlag(g_saved.resized);
}

}  // namespace velkore::machine::terminal_owner
