// GLIDEVUE on a terminal, reading what a slow command writes into a pipe: it waits for
// the text, and the user can end it with Ctrl-C meanwhile (the files are read before
// the viewer takes the terminal into its own mode, where Ctrl-C is a key).
#include <gtest/gtest.h>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>

namespace suite_test {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Collects what the program writes to its terminal until `until`.
void ReadUntil(int master, std::string& output, Clock::time_point until) {
  char buffer[4096];
  while (Clock::now() < until) {
    pollfd readable{master, POLLIN, 0};
    if (poll(&readable, 1, 50) <= 0) continue;
    const ssize_t got = read(master, buffer, sizeof buffer);
    if (got <= 0) return;
    output.append(buffer, static_cast<std::size_t>(got));
  }
}

TEST(GlidevueTerminal, CtrlCEndsItWhileItWaitsForASlowPipe) {
  const fs::path dir = fs::temp_directory_path() / ("glidevue-pipe-" + std::to_string(getpid()));
  fs::create_directories(dir);
  const std::string pipe = (dir / "slow.txt").string();
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  // The writer gives one line and then keeps the pipe open without another word.
  const pid_t writer = fork();
  ASSERT_GE(writer, 0);
  if (writer == 0) {
    const int fd = open(pipe.c_str(), O_WRONLY);
    if (fd < 0 || write(fd, "first line\n", 11) != 11) _exit(1);
    sleep(60);
    _exit(0);
  }
  int master = -1;
  const pid_t viewer = forkpty(&master, nullptr, nullptr, nullptr);
  ASSERT_GE(viewer, 0);
  if (viewer == 0) {
    if (chdir(dir.c_str()) != 0) _exit(127);
    setenv("VPC_DISPLAY", "terminal", 1);
    setenv("TERM", "xterm-256color", 1);
    setenv("VPC_MACHINE_STATE", "off", 1);
    setenv("VPC_SOUND", "off", 1);
    execl(GLIDEVUE, GLIDEVUE, "slow.txt", static_cast<char*>(nullptr));
    _exit(127);
  }
  const auto give_up = Clock::now() + std::chrono::seconds(20);
  std::string output;
  // Time for the viewer to settle into its wait for the rest of the text.
  ReadUntil(master, output, Clock::now() + std::chrono::seconds(1));
  ASSERT_EQ(write(master, "\x03", 1), 1);
  int status = 0;
  pid_t ended = 0;
  while ((ended = waitpid(viewer, &status, WNOHANG)) == 0 && Clock::now() < give_up) {
    ReadUntil(master, output, Clock::now() + std::chrono::milliseconds(20));
  }
  if (ended == 0) {
    kill(viewer, SIGKILL);
    waitpid(viewer, &status, 0);
  }
  kill(writer, SIGKILL);
  waitpid(writer, nullptr, 0);
  close(master);
  fs::remove_all(dir);
  ASSERT_NE(ended, 0) << "Ctrl-C did not end the viewer";
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGINT) << status;
  // The terminal is as the user left it: taken over, it would have been given back.
  const auto taken = output.find("\x1b[?1049h");
  EXPECT_TRUE(taken == std::string::npos || output.rfind("\x1b[?1049l") > taken);
}

}  // namespace
}  // namespace suite_test
