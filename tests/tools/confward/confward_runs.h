// CONFWARD run as a process of its own, in a fresh directory: for the tests a table of
// cases cannot say (runs side by side, signals, locks held by others, huge files).
#pragma once

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace suite_test {

class ConfwardRuns : public testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() / ("confward-runs-" + std::to_string(getpid()));
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  std::string Path(const std::string& name) const { return (dir_ / name).string(); }
  void Put(const std::string& name, const std::string& bytes) const {
    std::ofstream(dir_ / name, std::ios::binary) << bytes;
  }
  std::string Get(const std::string& name) const {
    std::ifstream in(dir_ / name, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
  }
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir_)) {
      names.push_back(entry.path().filename().string());
    }
    return names;
  }

  // Starts CONFWARD in the directory, its output thrown away (or into OUT.TXT), reading
  // standard input from `input` when that is a descriptor.
  pid_t Start(const std::vector<std::string>& args, bool keep_output = false, int input = -1) const {
    const pid_t child = fork();
    if (child != 0) return child;
    const int out = keep_output ? open((dir_ / "OUT.TXT").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600)
                                : open("/dev/null", O_WRONLY);
    if (out < 0 || dup2(out, STDOUT_FILENO) < 0 || chdir(dir_.c_str()) != 0) _exit(127);
    if (input >= 0 && dup2(input, STDIN_FILENO) < 0) _exit(127);
    std::vector<char*> argv{const_cast<char*>(CONFWARD)};
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    execv(CONFWARD, argv.data());
    _exit(127);
  }

  static int Wait(pid_t child) {
    int status = 0;
    waitpid(child, &status, 0);
    return status;
  }

  // The exit status of a run that ended by itself, -1 for one a signal ended.
  int Run(const std::vector<std::string>& args, bool keep_output = false) const {
    const int status = Wait(Start(args, keep_output));
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  std::filesystem::path dir_;
};

}  // namespace suite_test
