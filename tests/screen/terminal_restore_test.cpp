// The terminal front-end gives the user's terminal back: echo and line editing on, the
// cursor shown, the main screen back; after a normal shutdown and when a signal ends the
// program. Each case runs in a forked child on a pseudo-terminal.
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <string>

#include "screen_snapshot.h"
#include "terminal_front_end.h"
#include "video_bios.h"

namespace suite_test {
namespace {

using namespace velkore::machine;

struct ChildRun {
  std::string output;
  int status = 0;
  termios modes_after{};
};

// Runs `body` in a child whose standard input and output are the slave side of a new
// pseudo-terminal, collects what it wrote and reads the terminal's modes after it ended.
template <typename Body>
ChildRun RunOnPty(Body body) {
  int master = -1, slave = -1;
  ChildRun run;
  if (openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) {
    ADD_FAILURE() << "openpty failed";
    return run;
  }
  const pid_t child = fork();
  if (child == 0) {
    setsid();
    dup2(slave, STDIN_FILENO);
    dup2(slave, STDOUT_FILENO);
    close(master);
    body();
    _exit(0);
  }
  // The parent keeps the slave side open to read its modes afterwards, so the master
  // never reports the end: read while the child lives, then what is left.
  char buffer[4096];
  bool ended = false;
  while (!ended) {
    ended = waitpid(child, &run.status, WNOHANG) == child;
    pollfd readable{master, POLLIN, 0};
    while (poll(&readable, 1, ended ? 0 : 50) > 0) {
      const ssize_t got = read(master, buffer, sizeof buffer);
      if (got <= 0) break;
      run.output.append(buffer, static_cast<std::size_t>(got));
    }
  }
  tcgetattr(slave, &run.modes_after);
  close(master);
  close(slave);
  return run;
}

void ShowAScreen(TerminalFrontEnd& front_end) {
  video::PowerOn();
  front_end.Present(TakeSnapshot());
}

bool TerminalGivenBack(const ChildRun& run) {
  const auto alternate_on = run.output.find("\x1b[?1049h");
  const auto alternate_off = run.output.rfind("\x1b[?1049l");
  return alternate_on != std::string::npos && alternate_off != std::string::npos &&
         alternate_off > alternate_on && run.output.rfind("\x1b[?25h") != std::string::npos &&
         (run.modes_after.c_lflag & ECHO) && (run.modes_after.c_lflag & ICANON);
}

TEST(TerminalRestore, NormalShutdownGivesTheTerminalBack) {
  const ChildRun run = RunOnPty([] {
    TerminalFrontEnd front_end(STDIN_FILENO, STDOUT_FILENO, ColorDepth::kSixteen);
    ShowAScreen(front_end);
    termios modes{};
    tcgetattr(STDIN_FILENO, &modes);
    if (modes.c_lflag & ECHO) _exit(3);  // while it runs, keys are not echoed
    front_end.Shutdown();
  });
  EXPECT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0) << run.status;
  EXPECT_TRUE(TerminalGivenBack(run));
}

TEST(TerminalRestore, ASignalEndsTheProgramWithTheTerminalGivenBack) {
  for (const int signal_number : {SIGINT, SIGTERM, SIGHUP, SIGSEGV, SIGABRT}) {
    SCOPED_TRACE(strsignal(signal_number));
    const ChildRun run = RunOnPty([signal_number] {
      TerminalFrontEnd front_end(STDIN_FILENO, STDOUT_FILENO, ColorDepth::kTrueColor);
      ShowAScreen(front_end);
      raise(signal_number);
      _exit(4);  // not reached: the signal ends the process
    });
    EXPECT_TRUE(WIFSIGNALED(run.status) && WTERMSIG(run.status) == signal_number) << run.status;
    EXPECT_TRUE(TerminalGivenBack(run));
  }
}

}  // namespace
}  // namespace suite_test
