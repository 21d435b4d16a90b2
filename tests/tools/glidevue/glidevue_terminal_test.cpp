// GLIDEVUE on a terminal, as a user runs it, reading what is written to it while it
// shows the screen: a slow pipe on standard input (keys come from the terminal, never
// from the pipe), a file that grows while it is followed, and a FIFO whose writer stays
// silent, where Ctrl-C, the break key, ends it. Each run waits for what the terminal
// shows, giving up after 20 seconds.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace suite_test {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr auto kGiveUp = std::chrono::seconds(20);

// A directory of its own, removed afterwards.
struct WorkDir {
  WorkDir() : path(fs::temp_directory_path() / ("glidevue-tty-" + std::to_string(getpid()))) {
    fs::remove_all(path);
    fs::create_directories(path);
  }
  ~WorkDir() { fs::remove_all(path); }
  fs::path path;
};

// GLIDEVUE on a new pseudo-terminal in `dir`, with `text_input` (when given) as its
// standard input.
class OnTerminal {
 public:
  OnTerminal(const fs::path& dir, const std::vector<std::string>& args, int text_input = -1) {
    pid_ = forkpty(&master_, nullptr, nullptr, nullptr);
    if (pid_ != 0) return;
    if (chdir(dir.c_str()) != 0) _exit(127);
    if (text_input >= 0 && dup2(text_input, STDIN_FILENO) < 0) _exit(127);
    setenv("VPC_DISPLAY", "terminal", 1);
    setenv("TERM", "xterm-256color", 1);
    setenv("VPC_MACHINE_STATE", "off", 1);
    setenv("VPC_SOUND", "off", 1);
    setenv("VPC_TERMINAL_PIXELS", "off", 1);
    setenv("VPC_PROGRAM_DIR", dir.c_str(), 1);
    std::vector<char*> argv{const_cast<char*>(GLIDEVUE)};
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    execv(GLIDEVUE, argv.data());
    _exit(127);
  }
  ~OnTerminal() {
    if (!ended_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    close(master_);
  }

  // True once the terminal has shown `text` as one run of characters (the terminal is
  // sent only the cells that changed: a character the cell held already is skipped).
  bool WaitFor(const std::string& text) {
    const auto until = Clock::now() + kGiveUp;
    while (output_.find(text) == std::string::npos && Clock::now() < until) ReadFor(50);
    return output_.find(text) != std::string::npos;
  }
  void Type(const std::string& keys) {
    ASSERT_EQ(write(master_, keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
  }
  // The wait status once the program ended; -1 when it did not within the time.
  int Ended() {
    const auto until = Clock::now() + kGiveUp;
    while (!ended_ && Clock::now() < until) {
      ended_ = waitpid(pid_, &status_, WNOHANG) == pid_;
      ReadFor(20);
    }
    return ended_ ? status_ : -1;
  }
  const std::string& output() const { return output_; }

 private:
  void ReadFor(int milliseconds) {
    pollfd readable{master_, POLLIN, 0};
    if (poll(&readable, 1, milliseconds) <= 0) return;
    char buffer[4096];
    const ssize_t got = read(master_, buffer, sizeof buffer);
    if (got > 0) output_.append(buffer, static_cast<std::size_t>(got));
  }

  pid_t pid_ = -1;
  int master_ = -1;
  std::string output_;
  bool ended_ = false;
  int status_ = 0;
};

bool EndedNormally(int status) {
  return status >= 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void WriteAll(int fd, const std::string& bytes) {
  ASSERT_EQ(write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
}

// The first lines show while the pipe's writer holds the rest back, and what comes later
// joins them. Piped bytes are never keys: the "q" in the text does not end the viewer,
// the one typed on the terminal does.
TEST(GlidevueTerminal, ShowsASlowPipeAsItComes) {
  WorkDir dir;
  int pipe_ends[2];
  ASSERT_EQ(pipe(pipe_ends), 0);
  OnTerminal viewer(dir.path, {}, pipe_ends[0]);
  close(pipe_ends[0]);
  WriteAll(pipe_ends[1], "FIRST-PART\nq\n");
  EXPECT_TRUE(viewer.WaitFor("FIRST-PART"));
  WriteAll(pipe_ends[1], "SECOND-PART\n");
  EXPECT_TRUE(viewer.WaitFor("SECOND-PART"));
  close(pipe_ends[1]);
  viewer.Type("q");
  EXPECT_TRUE(EndedNormally(viewer.Ended()));
}

// F goes to the end and follows the file as it grows, until a key; "q" then ends it.
TEST(GlidevueTerminal, FollowsAFileThatGrows) {
  WorkDir dir;
  {
    std::ofstream log(dir.path / "LOG.TXT");
    for (int i = 0; i < 30; ++i) log << "entry-" << i << "\n";
  }
  OnTerminal viewer(dir.path, {"LOG.TXT"});
  ASSERT_TRUE(viewer.WaitFor("entry-24"));
  viewer.Type("F");
  ASSERT_TRUE(viewer.WaitFor("Following"));
  std::ofstream(dir.path / "LOG.TXT", std::ios::app) << "GROWNXYZ\n";
  EXPECT_TRUE(viewer.WaitFor("GROWNXYZ"));
  viewer.Type("x");  // stops following
  viewer.Type("q");
  EXPECT_TRUE(EndedNormally(viewer.Ended()));
}

// The viewer shows what a FIFO gave while its writer stays silent, and goes on taking
// keys: Ctrl-C, the break key on the terminal, ends it as SIGINT would, and the terminal
// is given back.
TEST(GlidevueTerminal, CtrlCEndsItWhileItWaitsForASlowPipe) {
  WorkDir dir;
  const std::string pipe = (dir.path / "slow.txt").string();
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  // The writer gives one line and then keeps the pipe open without another word.
  const pid_t writer = fork();
  ASSERT_GE(writer, 0);
  if (writer == 0) {
    const int fd = open(pipe.c_str(), O_WRONLY);
    if (fd < 0 || write(fd, "first-line\n", 11) != 11) _exit(1);
    sleep(60);
    _exit(0);
  }
  OnTerminal viewer(dir.path, {"slow.txt"});
  EXPECT_TRUE(viewer.WaitFor("first-line"));
  viewer.Type("\x03");
  const int status = viewer.Ended();
  kill(writer, SIGKILL);
  waitpid(writer, nullptr, 0);
  EXPECT_TRUE(status >= 0 && WIFSIGNALED(status) && WTERMSIG(status) == SIGINT) << status;
  const std::string& output = viewer.output();
  const auto taken = output.find("\x1b[?1049h");
  ASSERT_NE(taken, std::string::npos);
  EXPECT_GT(output.rfind("\x1b[?1049l"), taken);
}

}  // namespace
}  // namespace suite_test
