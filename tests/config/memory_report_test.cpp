// The exit memory report of programs that use the lists unit, and the key map it puts
// in force.
#include <gtest/gtest.h>

#include "memory_report_form.h"
#include "program_runner.h"

namespace {

using suite_test::CaseName;
using suite_test::ExpectProgramCase;
using suite_test::ProgramCase;

class ListUnitProbe : public testing::TestWithParam<ProgramCase> {};

TEST_P(ListUnitProbe, Run) {
  ExpectProgramCase(LIST_UNIT_PROBE, GetParam());
}

// A heap of 100 KiB: 102,400 bytes, of which the built-in key map takes some until the
// report gives it back.
constexpr long kSmallHeapBytes = 100 * 1024;
const suite_test::Environment kSmallHeap = {{"VPC_HEAP_KB", "100"}};

INSTANTIATE_TEST_SUITE_P(
    Cases, ListUnitProbe,
    testing::Values(
        ProgramCase{.name = "program_that_gives_everything_back_prints_nothing",
                    .args = {"clean"},
                    .env = kSmallHeap},
        ProgramCase{.name = "block_kept_to_the_end_is_an_error_after_a_line_break",
                    .args = {"leak"},
                    .check_out = suite_test::EndsInMemoryReport("unfinished\n", kSmallHeapBytes, 16),
                    .env = kSmallHeap},
        ProgramCase{.name = "heap_run_low_shows_the_low_water_marks",
                    .args = {"low"},
                    .out = "MEMORY USED 98304, FREE 4096\nSTATE, LOW 4096/4096\n",
                    .env = kSmallHeap},
        ProgramCase{
            .name = "enter_key_gives_the_enter_command", .args = {"enter"}, .out = "261\n"}),
    CaseName());

}  // namespace
