#include <string>

#include "program_runner.h"

namespace suite_test {
namespace {

struct Program {
  const char* name;
  const char* usage_start;  // the first line --help prints
};

void PrintTo(const Program& p, std::ostream* os) { *os << p.name; }

// The full-screen ones among them would take the terminal and wait for a key: run
// headless without input, they would outlast the timeout. Every place a program could
// write to (its settings, the display state, the user's directories) is the work
// directory, so a file written there shows.
RunResult RunWithOption(const char* program, const char* option) {
  const std::string work(kWorkDir);
  return RunProgram({.program = program,
                     .args = {option},
                     .env = {{"VPC_DISPLAY", "headless"},
                             {"VPC_PROGRAM_DIR", work},
                             {"HOME", work},
                             {"XDG_RUNTIME_DIR", work},
                             {"XDG_CONFIG_HOME", work}},
                     .timeout_seconds = 5});
}

void ExpectAnswerAlone(const RunResult& result) {
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.err, "");
  EXPECT_TRUE(result.files.empty()) << result.files.begin()->first << " was written";
}

class StandardOptions : public testing::TestWithParam<Program> {};

TEST_P(StandardOptions, HelpPrintsTheUsageAndNothingElseHappens) {
  const RunResult result = RunWithOption(GetParam().name, "--help");
  ExpectAnswerAlone(result);
  EXPECT_EQ(result.out.substr(0, result.out.find('\n')), GetParam().usage_start);
  EXPECT_EQ(result.out.back(), '\n');
}

TEST_P(StandardOptions, VersionPrintsTheNameAndTheSuiteVersion) {
  const RunResult result = RunWithOption(GetParam().name, "--version");
  ExpectAnswerAlone(result);
  EXPECT_EQ(result.out, std::string(GetParam().name) + " 1.0\n");
}

INSTANTIATE_TEST_SUITE_P(
    Programs, StandardOptions,
    testing::Values(Program{"glyforge", "Usage: GLYFORGE [font-file]"},
                    Program{"confward", "Usage: CONFWARD FILE [options...]"},
                    Program{"reskeep", "RESKEEP, Version " BUILD_DATE},
                    Program{"glidevue", "Usage: GLIDEVUE filename"},
                    Program{"clocksav", "Usage: CLOCKSAV"}, Program{"driftsav", "Usage: DRIFTSAV"},
                    Program{"lifesav", "Usage: LIFESAV"}, Program{"blanksav", "Usage: BLANKSAV"},
                    Program{"bin2fnt", "Usage: BIN2FNT raw-font [font-file]"},
                    Program{"fnt2bin", "Usage: FNT2BIN font-file"},
                    Program{"fontconv", "Usage: FONTCONV input output [/1] [/L] [/Wn] [/Hn] [/C:set]"},
                    Program{"fntload", "Usage: FNTLOAD font-file | reset"},
                    Program{"pinfont", "Usage: PINFONT font-file [program]"},
                    Program{"nooputil", "Usage: NOOPUTIL [anything...]"},
                    Program{"spkstub", "Usage: SPKSTUB"}),
    [](const testing::TestParamInfo<Program>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace suite_test
