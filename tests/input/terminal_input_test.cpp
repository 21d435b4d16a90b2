// Keys and mouse typed on a terminal reach a full-screen program as events: the probe
// runs on a pseudo-terminal with the terminal front-end, and what it receives is
// compared with what was typed.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

// Output of the child until `marker` has appeared (or the time is up).
bool ReadUntil(int master, const std::string& marker, std::string& output) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  char buffer[4096];
  while (output.find(marker) == std::string::npos && std::chrono::steady_clock::now() < end) {
    pollfd readable{master, POLLIN, 0};
    if (poll(&readable, 1, 50) <= 0) continue;
    const ssize_t got = read(master, buffer, sizeof buffer);
    if (got <= 0) return false;
    output.append(buffer, static_cast<std::size_t>(got));
  }
  return output.find(marker) != std::string::npos;
}

TEST(TerminalInput, TypedKeysBreakKeyAndMouseArriveAsEvents) {
  const std::filesystem::path log =
      std::filesystem::temp_directory_path() / ("input_probe_" + std::to_string(getpid()));
  int master = -1;
  const pid_t child = forkpty(&master, nullptr, nullptr, nullptr);
  ASSERT_GE(child, 0);
  if (child == 0) {
    setenv("VPC_DISPLAY", "terminal", 1);
    setenv("TERM", "xterm", 1);
    execl(INPUT_PROBE, INPUT_PROBE, "terminal", "5", log.c_str(), nullptr);
    _exit(127);
  }
  std::string output;
  // The keys go in once the program has taken the terminal over (and asked for the mouse).
  ASSERT_TRUE(ReadUntil(master, "\x1b[?1006h", output));
  const std::string typed = "a\x1b[A\x03\x1b[<0;5;3M\x1b[<0;5;3m";
  ASSERT_EQ(write(master, typed.data(), typed.size()), static_cast<ssize_t>(typed.size()));
  ReadUntil(master, "\x1b[?1049l", output);  // the terminal given back
  int status = 0;
  waitpid(child, &status, 0);
  close(master);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  std::ifstream file(log);
  std::stringstream events;
  events << file.rdbuf();
  std::filesystem::remove(log);
  // All came in one read: the break count goes first, then the posted queue the mouse
  // handler fills, then the keyboard queue.
  EXPECT_EQ(events.str(),
            "system 5 1\n"
            "mouse 0005 b1 d0 5,3\n"
            "mouse 0002 b0 d0 5,3\n"
            "key 0061 shift 0000\n"
            "command 0112\n");
}

}  // namespace
