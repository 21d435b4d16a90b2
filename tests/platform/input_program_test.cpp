// Whole programs driven by scripted and piped input.
#include <gtest/gtest.h>

#include "program_runner.h"

namespace {

using suite_test::CaseName;
using suite_test::ExpectProgramCase;
using suite_test::ProgramCase;

// Parameterised over ProgramCase; each instance hands one case to ExpectProgramCase with the
// INPUT_PROBE program.
class InputProbe : public testing::TestWithParam<ProgramCase> {};

TEST_P(InputProbe, Run) {
  // The probe prints one line per event: keys and commands as four hex digits, mouse events as
  // their What bits, buttons, double flag and column,row. When the input ends, its event loop
  // stops even if fewer events came than were asked for. That is why the piped case asking for
  // nine events finishes after two.
  ExpectProgramCase(INPUT_PROBE, GetParam());
}

// In the first case, "Hi" gives 'H' with shift 0002h and a plain 'i'. The built-in key map turns
// Enter and Up into commands 0105h and 0112h, while F3 stays key 3D00h. A mouse move then two
// clicks give five events, with the second press flagged double (d1). Break and Ctrl+C each count
// into system event 5 with data 1. The Ctrl-Break keystroke 0000h arrives between them. An empty
// pipe makes "wait" print nothing and end.
INSTANTIATE_TEST_SUITE_P(
    Cases, InputProbe,
    testing::Values(ProgramCase{.name = "script_keys_reach_the_program_through_the_key_map",
                                .args = {"events", "6"},
                                .out = "key 0048 shift 0002\n"
                                       "key 0069 shift 0000\n"
                                       "command 0105\n"
                                       "command 0112\n"
                                       "key 3D00 shift 0000\n"
                                       "key 0011 shift 0104\n",
                                .env = {{"VPC_INPUT", "\"Hi\" Enter Up F3 Ctrl+Q"}}},
                    ProgramCase{.name = "script_mouse_clicks_and_double_clicks",
                                .args = {"events", "5"},
                                .out = "mouse 0004 b0 d0 10,5\n"
                                       "mouse 0001 b1 d0 10,5\n"
                                       "mouse 0002 b0 d0 10,5\n"
                                       "mouse 0001 b1 d1 10,5\n"
                                       "mouse 0002 b0 d0 10,5\n",
                                .env = {{"VPC_INPUT", "mouse:10,5 click:10,5 click:10,5"}}},
                    ProgramCase{.name = "break_keys_are_counted_into_system_events",
                                .args = {"events", "3"},
                                // the key Ctrl-Break left is taken before the next key comes
                                .out = "system 5 1\nkey 0000 shift 0104\nsystem 5 1\n",
                                .env = {{"VPC_INPUT", "Break Ctrl+C"}}},
                    ProgramCase{.name = "script_file_with_comments_and_a_wait",
                                .args = {"events", "2"},
                                .given = {{"KEYS.TXT", "# typed slowly\nz\nwait:2\nEsc\n"}},
                                .out = "key 007A shift 0000\ncommand 0107\n",
                                .env = {{"VPC_INPUT_FILE", "KEYS.TXT"}}},
                    ProgramCase{.name = "piped_standard_input_is_typed_keys_line_end_enter",
                                .args = {"events", "9"},
                                .out = "key 0061 shift 0000\ncommand 0105\n",
                                .input = "a\n"},
                    ProgramCase{.name = "wait_takes_keys_from_piped_input_and_ends_with_it",
                                .args = {"wait"},
                                .out = "[x]\n[y]\n",
                                .input = "xy"},
                    ProgramCase{.name = "wait_on_empty_input_does_not_hang", .args = {"wait"}},
                    ProgramCase{.name = "line_read_is_an_edit_field_echoed_once",
                                .args = {"lines"},
                                .out = "abd\n<abd>\nxy\n<xy>\n",
                                .env = {{"VPC_INPUT", "\"abc\" Backspace d Enter \"xy\" Enter"}}},
                    ProgramCase{.name = "line_read_from_piped_input_ends_with_it",
                                .args = {"lines"},
                                .out = "one\n<one>\ntwo\n<two>\n",
                                .input = "one\ntwo\n"},
                    ProgramCase{.name = "wait_with_events_names_a_command",
                                .args = {"waitevents"},
                                .out = "[Command]\n",
                                .env = {{"VPC_INPUT", "Enter"}}}),
    CaseName());

}  // namespace
