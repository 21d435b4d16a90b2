// End-to-end runs of the suite's programs: each run happens in a fresh temporary
// directory holding the given files, with the given arguments, environment and
// standard input; the result is the exact standard output, the exit status and every
// file the directory holds afterwards.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace suite_test {

// Relative path ("SUB/A.TXT" makes the folder too) to the file's bytes.
using Files = std::map<std::string, std::string>;
using Environment = std::map<std::string, std::string>;

// The modification time of every given file: 15 June 2024, 13:45:58 UTC. Programs run
// with TZ=UTC (unless a case sets TZ), so it is kGivenDosTime in DOS's packed form.
inline constexpr long kGivenFileTime = 1718459158;
inline constexpr std::uint32_t kGivenDosTime =
    (44u << 9 | 6u << 5 | 15u) << 16 | (13u << 11 | 45u << 5 | 29u);

// In a run's arguments and environment and in a case's expected output, kWorkDir stands
// for the absolute host path of the directory the program runs in, and kUpperWorkDir for
// that path with its ASCII letters in upper case (as a DOS program may print it).
inline constexpr std::string_view kWorkDir = "{WORK}";
inline constexpr std::string_view kUpperWorkDir = "{WORK_UPPER}";

// A fresh temporary directory that is removed with everything in it.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

struct RunRequest {
  std::string program{};  // lower-case name in build/bin, or an absolute path
  std::vector<std::string> args{};
  Files files{};
  // Added to a minimal environment: PATH, TZ=UTC and VPC_DISPLAY=headless (a run has no
  // terminal and no window; "auto" tries what a user's run would).
  Environment env{};
  std::string input{};
  int timeout_seconds = 20;
  // Called with the work directory's host path once the files are in place, before the
  // program starts: for what a file map cannot say (FIFOs, links, permissions).
  std::function<void(const std::string& work)> prepare{};
  // The largest file the program may write (`ulimit -f`, in bytes); 0 for no limit.
  long file_size_limit = 0;
  // Runs the program as a user without privileges ("nobody") when the test runs as the
  // superuser, who would pass every permission check; the work directory is then made
  // that user's.
  bool unprivileged = false;
};

// The user an unprivileged run becomes.
inline constexpr unsigned kNobody = 65534;

struct RunResult {
  std::string out;
  std::string err;
  int status = -1;  // exit status, or 128 + signal number when killed
  Files files;
  std::string work;  // where it ran (removed since)
};

RunResult RunProgram(const RunRequest& request);

// One row of a program's table of cases. The directory after the run must hold exactly
// `given` overlaid with `made`: files not named in `made` must be left as they were.
struct ProgramCase {
  std::string name{};  // a test name: letters, digits and underscores
  std::vector<std::string> args{};
  Files given{};
  std::string out{};
  // When set, checks standard output in place of comparing it with `out`: for output
  // whose figures depend on the host (see memory_report_form.h).
  std::function<void(const std::string& out)> check_out{};
  int status = 0;
  Files made{};
  std::string input{};
  Environment env{};
  std::string err{};  // standard error, exactly
};

// Runs the program on a new pseudo-terminal, in a fresh temporary directory holding
// `files`, with the minimal environment and `env` added; gives everything it wrote to
// the terminal (standard output and error), as the terminal received it.
std::string RunOnTerminal(const std::string& program, const std::vector<std::string>& args,
                          const Files& files, const Environment& env = {});

void PrintTo(const ProgramCase& c, std::ostream* os);

// Runs the case and checks output, status and files with readable failure messages.
void ExpectProgramCase(const std::string& program, const ProgramCase& c);

// Names the generated tests after the case.
struct CaseName {
  std::string operator()(const testing::TestParamInfo<ProgramCase>& info) const {
    return info.param.name;
  }
};

}  // namespace suite_test
