// Keys and mouse typed on a terminal reach a full-screen program as events: the probe
// runs on a pseudo-terminal with the terminal front-end, and what it receives is
// compared with what was typed.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#include <utmp.h>

#include <chrono>
#include <csignal>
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

// The child's status once it has ended; one that has not ended within 5 s is killed.
int WaitOrKill(pid_t child) {
  int status = 0;
  for (int i = 0; i < 500; ++i) {
    if (waitpid(child, &status, WNOHANG) == child) return status;
    usleep(10'000);
  }
  kill(child, SIGKILL);
  waitpid(child, &status, 0);
  return status;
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
  const int status = WaitOrKill(child);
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

// The console stream's text without its SGR sequences.
std::string WithoutSgr(const std::string& text) {
  std::string plain;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\x1b') {
      i = text.find('m', i);
      if (i == std::string::npos) break;
    } else {
      plain += text[i];
    }
  }
  return plain;
}

TEST(TerminalInput, ConsoleProgramTakesAKeyFromItsTerminalAndGivesTheTerminalBack) {
  int master = -1, slave = -1;
  ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(master);
    login_tty(slave);  // its controlling terminal, so that Ctrl-C raises SIGINT
    execl(INPUT_PROBE, INPUT_PROBE, "wait", nullptr);
    _exit(127);
  }
  // Until the program listens, a typed key would wait for a line end.
  termios modes{};
  for (int i = 0; i < 200 && (tcgetattr(slave, &modes), modes.c_lflag & ICANON); ++i) {
    usleep(10'000);
  }
  ASSERT_FALSE(modes.c_lflag & (ICANON | ECHO));
  std::string output;
  ASSERT_EQ(write(master, "k", 1), 1);
  EXPECT_TRUE(ReadUntil(master, "\n", output));
  EXPECT_EQ(WithoutSgr(output), "[k]\r\n");  // the terminal turns LF into CR LF
  ASSERT_EQ(write(master, "\x03", 1), 1);  // Ctrl-C ends it as any shell tool
  const int status = WaitOrKill(child);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGINT) << status;
  tcgetattr(slave, &modes);
  EXPECT_TRUE(modes.c_lflag & ICANON);
  EXPECT_TRUE(modes.c_lflag & ECHO);
  close(master);
  close(slave);
}

}  // namespace
