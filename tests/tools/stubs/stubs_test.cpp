/*
 * Runs the two stub programs through `ExpectProgramCase` with set arguments and input, and checks
 * their exact output, including the cases where they print nothing.
 */
#include "program_runner.h"

namespace suite_test {
namespace {

// Both spkstub cases expect this single line, whatever their arguments.
const std::string kSpeakerLine = "Placeholder application for Vantorel PC Speaker Audio Utility\n";

struct StubCase {
  const char* program;
  ProgramCase run;
};

// Shows a case in test output by its program and its run name.
void PrintTo(const StubCase& c, std::ostream* os) { *os << c.program << " " << c.run.name; }

class Stubs : public testing::TestWithParam<StubCase> {};
TEST_P(Stubs, Run) { ExpectProgramCase(GetParam().program, GetParam().run); }

// Each test is named after `run.name`, so every run name must be unique and must use only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, Stubs,
    testing::Values(
        StubCase{"nooputil",
                 {.name = "nooputil_alone_says_it_does_nothing",
                  .out = "Vantorel Nothing Utility\n\nThis program does nothing at all and never "
                         "will.\nTo hide this message, just give it parameters.\n"}},
        StubCase{"nooputil", {.name = "nooputil_with_an_argument_is_silent", .args = {"X"}}},
        StubCase{"nooputil",
                 {.name = "nooputil_ignores_input", .args = {"A", "B"}, .input = "anything\n"}},
        StubCase{"spkstub", {.name = "spkstub_alone_announces_itself", .out = kSpeakerLine}},
        StubCase{"spkstub",
                 {.name = "spkstub_ignores_its_arguments", .args = {"/?", "X"}, .out = kSpeakerLine}}),
    [](const testing::TestParamInfo<StubCase>& info) { return info.param.run.name; });

}  // namespace
}  // namespace suite_test
