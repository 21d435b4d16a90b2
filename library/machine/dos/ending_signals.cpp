#include "ending_signals.h"

#include <signal.h>

#include <initializer_list>

namespace velkore::machine::ending_signals {
namespace {

int g_depth = 0;
sigset_t g_mask_before{};
// The signals this hold blocked: those that would have ended the program.
sigset_t g_held{};

}  // namespace

void Hold() {
  if (g_depth++ > 0) return;
  sigemptyset(&g_held);
  sigset_t blocked;
  sigprocmask(SIG_SETMASK, nullptr, &blocked);
  for (const int number : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
    struct sigaction action;
    // One the caller ignores (nohup) would still wait while blocked, and be taken for
    // an order to stop that was never meant.
    if (sigaction(number, nullptr, &action) == 0 && action.sa_handler != SIG_IGN &&
        sigismember(&blocked, number) == 0) {
      sigaddset(&g_held, number);
    }
  }
  sigprocmask(SIG_BLOCK, &g_held, &g_mask_before);
}

bool Pending() {
  if (g_depth == 0) return false;
  sigset_t waiting;
  if (sigpending(&waiting) != 0) return false;
  for (const int number : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
    if (sigismember(&g_held, number) == 1 && sigismember(&waiting, number) == 1) return true;
  }
  return false;
}

void Release() {
  if (g_depth > 0 && --g_depth == 0) sigprocmask(SIG_SETMASK, &g_mask_before, nullptr);
}

}  // namespace velkore::machine::ending_signals
