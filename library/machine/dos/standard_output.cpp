#include "standard_output.h"

#include <signal.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "host_write.h"

namespace velkore::machine::dos {
namespace {

// Large enough that a printing program makes few writes, small enough to hold in place:
// the signal handler writes from this array, which is never moved or reallocated.
constexpr std::size_t kGathered = 64 * 1024;

struct Gathered {
  bool decided = false;  // whether standard output is known to be a terminal or not
  bool gathering = false;
  std::array<char, kGathered> bytes{};
  // Only bytes counted here have been copied in whole, so a handler that interrupts a
  // copy writes what is complete.
  volatile sig_atomic_t size = 0;
  int error = 0;
};

Gathered g_out;

// Signals that end a program from outside (or its pipe's reader gone): the gathered
// output is written first, then the signal takes its course. Faults are not among them:
// a program in trouble should not write on.
constexpr std::array kEndingSignals = {SIGHUP,  SIGINT,  SIGQUIT, SIGTERM, SIGPIPE, SIGALRM,
                                       SIGUSR1, SIGUSR2, SIGXCPU, SIGVTALRM, SIGPROF};
// The actions in force before ours, which take the signal on after it.
std::array<struct sigaction, kEndingSignals.size()> g_previous{};

void WriteGatheredSafely() {
  const char* bytes = g_out.bytes.data();
  std::size_t left = static_cast<std::size_t>(g_out.size);
  while (left > 0) {
    const ssize_t put = write(STDOUT_FILENO, bytes, left);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return;
    bytes += put;
    left -= static_cast<std::size_t>(put);
  }
  g_out.size = 0;
}

void OnEndingSignal(int signal_number) {
  const int saved_errno = errno;
  WriteGatheredSafely();
  // The action before ours (the default, or the terminal's owner giving the terminal
  // back) takes the signal on once this handler returns, as it would have without us.
  for (std::size_t i = 0; i < kEndingSignals.size(); ++i) {
    if (kEndingSignals[i] == signal_number) sigaction(signal_number, &g_previous[i], nullptr);
  }
  errno = saved_errno;
  raise(signal_number);
}

// Signals the program was started with ignored stay ignored.
void FlushOnEndingSignals() {
  for (std::size_t i = 0; i < kEndingSignals.size(); ++i) {
    if (sigaction(kEndingSignals[i], nullptr, &g_previous[i]) != 0 ||
        g_previous[i].sa_handler == SIG_IGN) {
      continue;
    }
    struct sigaction action {};
    action.sa_handler = OnEndingSignal;
    sigemptyset(&action.sa_mask);
    sigaction(kEndingSignals[i], &action, nullptr);
  }
}

// Ending signals wait while a block goes out, so that their handler never writes part of
// it a second time.
class EndingSignalsBlocked {
 public:
  EndingSignalsBlocked() {
    sigset_t blocked;
    sigemptyset(&blocked);
    for (const int signal_number : kEndingSignals) sigaddset(&blocked, signal_number);
    sigprocmask(SIG_BLOCK, &blocked, &saved_);
  }
  ~EndingSignalsBlocked() { sigprocmask(SIG_SETMASK, &saved_, nullptr); }
  EndingSignalsBlocked(const EndingSignalsBlocked&) = delete;
  EndingSignalsBlocked& operator=(const EndingSignalsBlocked&) = delete;

 private:
  sigset_t saved_;
};

void Decide() {
  g_out.decided = true;
  g_out.gathering = isatty(STDOUT_FILENO) == 0;
  if (!g_out.gathering) return;
  FlushOnEndingSignals();
  std::atexit(FlushStandardOutput);
}

HostWriteResult WriteNow(const char* bytes, std::size_t size) {
  const HostWriteResult result = WriteWhole(
      size, [&](std::size_t from) { return write(STDOUT_FILENO, bytes + from, size - from); });
  if (g_out.error == 0) g_out.error = result.error;
  return result;
}

}  // namespace

HostWriteResult WriteStandardOutput(const char* bytes, std::size_t size) {
  if (!g_out.decided) Decide();
  if (!g_out.gathering) return WriteNow(bytes, size);
  if (size > kGathered - static_cast<std::size_t>(g_out.size)) FlushStandardOutput();
  if (size >= kGathered) return WriteNow(bytes, size);
  std::memcpy(g_out.bytes.data() + g_out.size, bytes, size);
  g_out.size = g_out.size + static_cast<sig_atomic_t>(size);
  return {size, 0};
}

void FlushStandardOutput() {
  if (g_out.size == 0) return;
  const EndingSignalsBlocked blocked;
  WriteNow(g_out.bytes.data(), static_cast<std::size_t>(g_out.size));
  g_out.size = 0;
}

int StandardOutputError() { return g_out.error; }

}  // namespace velkore::machine::dos
