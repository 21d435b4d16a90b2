#include "standard_options.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace velkore::machine {
namespace {

// Set during static initialisation by the program's main file; both are constant-
// initialised, so they hold their value whatever order the units are initialised in.
std::string_view g_usage_text;
std::string (*g_build_usage)() = nullptr;

// The name the program was started by, without its directory.
std::string_view ProgramName(const char* argv0) {
  const std::string_view path = argv0 != nullptr ? argv0 : "";
  const auto slash = path.find_last_of('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// A program without a usage of its own (the example programs) names itself.
std::string UsageText(std::string_view name) {
  if (g_build_usage != nullptr) return g_build_usage();
  if (!g_usage_text.empty()) return std::string(g_usage_text);
  return "Usage: " + std::string(name) + "\n";
}

}  // namespace

ProgramUsage::ProgramUsage(std::string_view text) {
  g_usage_text = text;
}

ProgramUsage::ProgramUsage(std::string (*build)()) {
  g_build_usage = build;
}

std::optional<int> AnswerStandardOptions(int argc, char** argv) {
  if (argc < 2) return std::nullopt;
  const std::string_view option = argv[1];
  std::string answer;
  if (option == "--help") {
    answer = UsageText(ProgramName(argv[0]));
  } else if (option == "--version") {
    answer = std::string(ProgramName(argv[0])) + " " + std::string(kSuiteVersion) + "\n";
  } else {
    return std::nullopt;
  }
  if (std::fputs(answer.c_str(), stdout) >= 0 && std::fflush(stdout) == 0) return 0;
  const std::string report =
      std::string(ProgramName(argv[0])) + ": standard output: " + std::strerror(errno) + "\n";
  std::fputs(report.c_str(), stderr);
  return 1;
}

}  // namespace velkore::machine
