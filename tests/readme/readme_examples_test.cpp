// The README's examples, run as written one after another in a fresh directory that
// holds the checkout's files they name: a newcomer who copies them meets no failure.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "program_runner.h"

namespace suite_test {
namespace {

namespace fs = std::filesystem;

constexpr const char* kConsoleFont = "/usr/share/consolefonts/Lat15-VGA16.psf.gz";

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// The indented "./run" lines of the Examples section, comments and all.
std::vector<std::string> ExampleCommands(const std::string& readme) {
  const auto section = readme.find("\n## Examples\n");
  if (section == std::string::npos) return {};
  std::istringstream in(readme.substr(section + 1));
  std::string line;
  std::getline(in, line);
  std::vector<std::string> commands;
  while (std::getline(in, line) && !line.starts_with("## ")) {
    if (line.starts_with("    ./run ")) commands.push_back(line.substr(4));
  }
  return commands;
}

TEST(ReadmeExamples, RunAsWrittenOneAfterAnother) {
  if (!fs::exists(kConsoleFont)) GTEST_SKIP() << kConsoleFont << " is not installed";
  const fs::path top = SUITE_SOURCE_DIR;
  const std::string readme = ReadFile(top / "README.md");
  const std::vector<std::string> commands = ExampleCommands(readme);
  ASSERT_FALSE(commands.empty()) << "no examples found in " << top / "README.md";

  // ./run, as far as the examples need it: the built program of that name in lower case.
  std::string script = "run() { p=$(echo \"$1\" | tr '[:upper:]' '[:lower:]'); shift; \"" +
                       std::string(SUITE_BIN_DIR) + "/$p\" \"$@\"; }\nset -ex\n";
  for (const std::string& command : commands) script += command.substr(2) + "\n";

  // The full-screen one shows its texts headless and ends at the first key; what the
  // programs keep (settings, the display's state) stays in the directory.
  const RunResult result =
      RunProgram({.program = "/bin/sh",
                  .args = {"-c", script},
                  .files = {{"README.md", readme},
                            {"docs/ARCHITECTURE.md", ReadFile(top / "docs" / "ARCHITECTURE.md")}},
                  .env = {{"VPC_DISPLAY", "headless"},
                          {"VPC_INPUT", "Esc"},
                          {"VPC_PROGRAM_DIR", std::string(kWorkDir)},
                          {"XDG_RUNTIME_DIR", std::string(kWorkDir)},
                          {"HOME", std::string(kWorkDir)}},
                  .timeout_seconds = 60});
  EXPECT_EQ(result.status, 0) << "the last command the shell shows failed:\n" << result.err;
}

}  // namespace
}  // namespace suite_test
