/*
 * Runs the runtime probe once per case with that case's arguments and environment, and checks its
 * output and exit status through ExpectProgramCase. The cases cover the order of exit steps, the
 * status byte, the DOS version check and running out of heap.
 */
#include "program_runner.h"

namespace suite_test {
namespace {

class RuntimeProbe : public testing::TestWithParam<ProgramCase> {};
TEST_P(RuntimeProbe, Run) { ExpectProgramCase(RUNTIME_PROBE, GetParam()); }

// The exit code 2001 is 7 × 256 + 209, so the process status keeps only 209.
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

}  // namespace
}  // namespace suite_test
