/*
 * Runs the runtime probe as a child process through the program runner and checks what it prints
 * and the status it ends with. The cases cover the order of exit steps, the status taken as the
 * exit code's low byte, the refusal of a DOS version below 4.00 set through VPC_DOS_VERSION, and
 * running out of a heap capped by VPC_HEAP_KB. A separate test redirects standard output to a
 * place that cannot take it.
 */
#include "program_runner.h"

namespace suite_test {
namespace {

class RuntimeProbe : public testing::TestWithParam<ProgramCase> {};
TEST_P(RuntimeProbe, Run) { ExpectProgramCase(RUNTIME_PROBE, GetParam()); }

// An exit code of 2001 is 7 * 256 + 209, so the process status is 209.
INSTANTIATE_TEST_SUITE_P(
    Cases, RuntimeProbe,
    testing::Values(
        ProgramCase{.name = "exit_steps_run_newest_first",
                    .args = {"halt", "3"},
                    .out = "last step added, first to run, exit code 3\n"
                           "first step added, last to run\n",
                    .status = 3},
        ProgramCase{.name = "process_status_is_the_low_byte_of_the_exit_code",
                    .args = {"halt", "2001"},
                    .out = "last step added, first to run, exit code 2001\n"
                           "first step added, last to run\n",
                    .status = 209},
        ProgramCase{.name = "dos_older_than_4_is_refused",
                    .args = {"halt", "0"},
                    .out = "This program requires DOS 4.00+. Your version says it is DOS 3.30\n",
                    .status = 1,
                    .env = {{"VPC_DOS_VERSION", "3.30"}}},
        ProgramCase{.name = "running_out_of_heap_ends_with_code_8",
                    .args = {"fill"},
                    .out = "exit code 8\n",
                    .status = 8,
                    .env = {{"VPC_HEAP_KB", "600"}}}),
    CaseName());

// Standard output that cannot take the program's lines: the loss is told on standard
// error, and a program that would end with 0 ends with 160 instead; its own failure code
// stays.
TEST(LostStandardOutput, IsReportedAndEndsWithAFailureCode) {
  const struct {
    const char* redirection;
    const char* halt_code;
    const char* error_text;
    int status;
  } cases[] = {
      {"> /dev/full", "0", "No space left on device", 160},
      {">&-", "0", "Bad file descriptor", 160},
      {"> /dev/full", "3", "No space left on device", 3},
  };
  for (const auto& c : cases) {
    // The probe runs through /bin/sh so that the redirection applies to it: "$0" is the probe's
    // path and "$1" the halt code. exec replaces the shell, so the status seen is the probe's.
    // /dev/full fails writes with no space left, and ">&-" closes standard output so writes fail
    // with a bad descriptor.
    const RunResult result = RunProgram(
        {.program = "/bin/sh",
         .args = {"-c", std::string("exec \"$0\" halt \"$1\" ") + c.redirection, RUNTIME_PROBE,
                  c.halt_code}});
    EXPECT_EQ(result.status, c.status) << c.redirection;
    EXPECT_EQ(result.err, std::string("runtime_probe: standard output: ") + c.error_text + "\n")
        << c.redirection;
  }
}

}  // namespace
}  // namespace suite_test
