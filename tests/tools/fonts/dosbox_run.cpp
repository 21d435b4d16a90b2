/*
 * Runs DOSBox on a temporary drive C. It writes the given files and a configuration whose autoexec
 * mounts that directory, writes a marker, runs the commands and exits. The child process's output
 * goes to a log, and the parent waits up to 30 seconds. It then reads the log and every top-level
 * file on drive C and deletes the temporary directory. The caller learns from result.started
 * whether the marker was found.
 */
#include "dosbox_run.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace fs = std::filesystem;

namespace suite_test {
namespace {

constexpr int kTimeoutSeconds = 30;
// Written by the first command, so that a DOSBox that never ran the commands shows.
constexpr const char* kStartedMarker = "STARTED.TXT";

std::string ReadWholeFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// Plain DOS: no expanded, extended or upper memory, so the memory block chain is the
// same on every run; no sound; the CPU as fast as the host allows.
std::string Configuration(const std::string& machine, const fs::path& drive_c,
                          const std::vector<std::string>& commands) {
  std::string conf = "[sdl]\noutput=surface\n";
  conf += "[dosbox]\nmachine=" + machine + "\nmemsize=4\n";
  conf += "[cpu]\ncore=normal\ncycles=max\n";
  conf += "[mixer]\nnosound=true\n";
  conf += "[dos]\nxms=false\nems=false\numb=false\n";
  // The path is quoted so that spaces in the temporary directory survive; "c:" then makes the
  // drive current for the commands.
  conf += "[autoexec]\nmount c \"" + drive_c.string() + "\"\nc:\n";
  conf += std::string("echo started> ") + kStartedMarker + "\n";
  for (const auto& command : commands) conf += command + "\n";
  // Without the final exit, DOSBox would stay open until WaitWithTimeout kills it.
  return conf + "exit\n";
}

[[noreturn]] void RunChild(const fs::path& root, const fs::path& conf) {
  const int log = open((root / "dosbox.log").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  const int null = open("/dev/null", O_RDONLY);
  // Stdin reads /dev/null and stdout and stderr go to the log; if any of these steps fails, the
  // child exits with status 127 before running DOSBox.
  if (log < 0 || null < 0 || dup2(null, 0) < 0 || dup2(log, 1) < 0 || dup2(log, 2) < 0) _exit(127);
  // No display and no sound device: SDL's dummy drivers. HOME keeps DOSBox away from
  // the user's own settings.
  std::vector<std::string> env = {"PATH=/usr/local/bin:/usr/bin:/bin:/usr/games",
                                  "HOME=" + root.string(), "SDL_VIDEODRIVER=dummy",
                                  "SDL_AUDIODRIVER=dummy"};
  std::vector<std::string> args = {"dosbox", "-conf", conf.string()};
  std::vector<char*> argv, envp;
  for (auto& arg : args) argv.push_back(arg.data());
  for (auto& var : env) envp.push_back(var.data());
  argv.push_back(nullptr);
  envp.push_back(nullptr);
  execvpe("dosbox", argv.data(), envp.data());
  std::fprintf(stderr, "dosbox cannot be run: %s\n", std::strerror(errno));
  _exit(127);
}

// False when DOSBox had to be killed.
bool WaitWithTimeout(pid_t child) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(kTimeoutSeconds);
  int status = 0;
  // Polls every 10 ms without blocking; after the deadline, SIGKILL is sent and a blocking waitpid
  // reaps the child.
  while (waitpid(child, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      kill(child, SIGKILL);
      waitpid(child, &status, 0);
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

}  // namespace

DosboxResult RunDosbox(const std::string& machine, const Files& files,
                       const std::vector<std::string>& commands) {
  std::string pattern = (fs::temp_directory_path() / "suite-dosbox-XXXXXX").string();
  // mkdtemp replaces the XXXXXX in place, so the string's own buffer is passed.
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  const fs::path root = pattern;
  const fs::path drive_c = root / "c";
  fs::create_directory(drive_c);
  for (const auto& [name, bytes] : files) std::ofstream(drive_c / name, std::ios::binary) << bytes;
  const fs::path conf = root / "dosbox.conf";
  std::ofstream(conf) << Configuration(machine, drive_c, commands);

  std::fflush(nullptr);
  const pid_t child = fork();
  if (child == 0) RunChild(root, conf);
  const bool ended = WaitWithTimeout(child);
  // Even after a kill, whatever the log and drive hold is still collected and returned.
  if (!ended) ADD_FAILURE() << "DOSBox ran longer than " << kTimeoutSeconds << " s and was killed";

  DosboxResult result;
  result.log = ReadWholeFile(root / "dosbox.log");
  for (const auto& entry : fs::directory_iterator(drive_c)) {
    result.files[entry.path().filename().string()] = ReadWholeFile(entry.path());
  }
  // erase returns 1 only if the marker existed, and it also removes the marker, so callers see
  // only their own files.
  result.started = result.files.erase(kStartedMarker) == 1;
  std::error_code ignored;
  // The error_code overload keeps a cleanup failure from throwing.
  fs::remove_all(root, ignored);
  return result;
}

}  // namespace suite_test
