/*
 * Runs the confward tool against a table of cases, each giving arguments, starting files and
 * environment together with the output, exit status and files expected, and passes each one to
 * ExpectProgramCase through a parameterized test. A second table wraps its cases in /bin/sh
 * through InShell, so that a shell step (a file size limit, chmod, a FIFO, a redirection) runs
 * before the program starts with the same arguments. The standalone tests call RunProgram directly
 * when a case needs a size limit, a prepare step or an unprivileged run. HelpLinesBeforeThePrompt
 * drives the help screen through a pseudo-terminal to measure paging.
 */
#include <pty.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <string>

#include "memory_report_form.h"
#include "program_runner.h"

namespace suite_test {
namespace {

// Expected as the last output of runs that change data and never write it, as in append_and_print;
// runs ending in /W or /STOP show no such line.
const std::string kNotSaved = "Warning there changes to not saved.\n";

// The fatal error report as it reaches a pipe.
std::string Fatal(int code, const std::string& text) {
  // Leading space, the code after '#', the text in double quotes, a blank line, then the
  // termination sentence; every case pairs the printed code with the same exit status except 2001.
  return " ERROR: #" + std::to_string(code) + ", \"" + text +
         "\" \n\n Sorry, but the application has suffered a severe error and has been "
         "terminated.\n";
}

// Every case using this expects exit status 209, not 2001, so here the printed number and the
// status differ.
const std::string kBadParameter = Fatal(2001, "Invalid or missing command line parameter");

// The help screen on a 25-line screen: 23 lines, the pause, the rest.
const std::string kHelp =
    "Usage: CONFWARD FILE [options...]\n"
    "\n"
    "Vantorel Configuration File Toolkit (CONFWARD) is for manipulating Korvane\n"
    "text based data files. These files are similar to windows INI files and\n"
    "may also be edited using a simple text editor.\n"
    "\n"
    "    V, VERBOSE   +/- set verbose level.\n"
    "    H, HELP      Display this help screen.\n"
    "    #, COMMENT   Mostly only useful in files for commenting.\n"
    "\n"
    "    R, READ      Read/merge FILENAME into the current data.\n"
    "    W, WRITE     Write changes to output file now.\n"
    "    O, OUTPUT    Set output FILENAME.\n"
    "    M, AUTOMERGE +/- set auto merging state.\n"
    "\n"
    "    S, SECTION   Select section NAME.\n"
    "    K, KEY       Select key NAME.\n"
    "    D, DATA      Set DATA for key.\n"
    "    A, APPEND    Append DATA to key.\n"
    "    U, UNSELECT  Unselect section and key\n"
    "    X, EXPORT    Export selection.\n"
    "    E, ERASE     Erase selection.\n"
    "    P, PRINT     Print selection to display.\n"
    "    L, LIST      List sections, keys or values.\n"
    "\n"
    "    F, FILE      Process FILENAME line command line options.\n"
    "       PAUSE     Pause processing and wait for keypress.\n"
    "       STOP      Stop processing and quit.\n";

// Each row of the next table becomes one instance of Run, named by CaseName, and runs confward
// itself rather than a shell.
class Confward : public testing::TestWithParam<ProgramCase> {};
TEST_P(Confward, Run) { ExpectProgramCase("confward", GetParam()); }

// Worked examples from the rows: in verbose_reports_every_step, "/S /K /K X" makes a section
// literally named "/K" and then selects key X, and "out.cfg" is reported and written as OUT.CFG;
// /W writes keys tab-indented with CRLF endings and a blank line between sections, while /X
// appends five-space-indented keys, so two /X give the section twice.
INSTANTIATE_TEST_SUITE_P(
    Cases, Confward,
    testing::Values(
        ProgramCase{.name = "without_arguments_prints_help_pausing_once",
                    .out = kHelp,
                    .input = "x"},
        ProgramCase{.name = "pause_takes_a_key_from_standard_input",
                    .args = {"/PAUSE", "/V"},
                    .out = "press a key to continue\nVerbose TRUE\n",
                    .input = "x"},
        ProgramCase{.name = "pause_at_the_end_of_input_goes_on",
                    .args = {"/PAUSE", "/V"},
                    .out = "press a key to continue\nVerbose TRUE\n"},
        ProgramCase{.name = "new_file_is_named_first_and_written_later",
                    .args = {"NEW.CFG", "/S", "MAIN", "/K", "SIZE", "/D", "10", "/W"},
                    .out = "File not found: NEW.CFG\n",
                    .made = {{"NEW.CFG", "[MAIN]\r\n\tSIZE=10\r\n"}}},
        ProgramCase{.name = "second_file_merges_into_the_first",
                    .args = {"A.CFG", "B.CFG", "/W"},
                    .given = {{"A.CFG", "[S]\r\nA=1\r\nB=old\r\n"}, {"B.CFG", "[S]\r\nB=new\r\n[T]\r\nC=3\r\n"}},
                    .made = {{"A.CFG", "[S]\r\n\tA=1\r\n\tB=new\r\n\r\n[T]\r\n\tC=3\r\n"}}},
        ProgramCase{.name = "verbose_reports_every_step",
                    .args = {"/V", "A.CFG", "/S", "/K", "/K", "X", "/D", "1", "/O", "out.cfg", "/W"},
                    .given = {{"A.CFG", "[S]\r\nA=1\r\n"}},
                    .out = "Verbose TRUE\nReading A.CFG\nCreate section \"/K\"\nSelect key \"X\"\n"
                           "Setting data \"1\"\nSet output to OUT.CFG\nWriting OUT.CFG\n",
                    .made = {{"OUT.CFG", "[/K]\r\n\tX=1\r\n\r\n[S]\r\n\tA=1\r\n"}}},
        ProgramCase{.name = "quoted_words_join_with_single_spaces",
                    .args = {"/S", "A", "/K", "B", "/D", "\"two", "words\"", "/P"},
                    .out = "     B=two words\n" + kNotSaved},
        ProgramCase{.name = "verbose_off", .args = {"/VERBOSE-"}, .out = "Verbose FALSE\n"},
        ProgramCase{.name = "plus_on_an_option_without_it", .args = {"/H+"},
                    .out = Fatal(1, "Invalid function number"), .status = 1},
        ProgramCase{.name = "unknown_option", .args = {"/X1"}, .out = kBadParameter, .status = 209},
        ProgramCase{.name = "data_without_a_section_changes_nothing",
                    .args = {"/K", "X", "/D", "Y"}},
        ProgramCase{.name = "data_without_a_key", .args = {"/S", "A", "/D", "Y"},
                    .out = kBadParameter, .status = 209},
        ProgramCase{.name = "append_and_print",
                    .args = {"/S", "A", "/K", "X", "/A", "1", "/A", "2", "/P"},
                    .out = "     X=1\n          +=2\n" + kNotSaved},
        ProgramCase{.name = "list_after_unselect_lists_sections",
                    .args = {"/S", "NOPE", "/U", "/L", "/O", "E.CFG", "/W"},
                    .out = "[NOPE]\n",
                    .made = {{"E.CFG", ""}}},
        ProgramCase{.name = "list_of_a_missing_key_is_quiet",
                    .args = {"/S", "A", "/K", "NONE", "/L"}},
        ProgramCase{.name = "print_of_a_missing_key_always_speaks",
                    .args = {"/S", "A", "/K", "NONE", "/P"},
                    .out = "Key NONE not present.\n"},
        ProgramCase{.name = "print_and_list_of_nothing", .args = {"/P", "/L"},
                    .out = "File  is empty.\nFile  is empty.\n"},
        ProgramCase{.name = "options_file_with_a_quote_across_lines",
                    .args = {"/F", "OPTS.TXT", "/P"},
                    .given = {{"OPTS.TXT", "/S MAIN /K NAME /D \"Big\r\nBox\"\r\n"}},
                    .out = "[MAIN]\n     NAME=Big Box\n" + kNotSaved},
        ProgramCase{.name = "options_file_inside_an_options_file",
                    .args = {"/F", "OPTS.TXT"},
                    .given = {{"OPTS.TXT", "/F OPTS.TXT\r\n"}},
                    .out = Fatal(5, "File access denied"), .status = 5},
        ProgramCase{.name = "export_appends_the_selection",
                    .args = {"/S", "A", "/K", "X", "/D", "1", "/U", "/O", "OUT.CFG", "/X", "/X"},
                    .out = kNotSaved,
                    .made = {{"OUT.CFG", "[A]\r\n     X=1\r\n[A]\r\n     X=1\r\n"}}},
        ProgramCase{.name = "erase_key_section_and_everything",
                    .args = {"A.CFG", "/S", "S", "/K", "A", "/E", "/P", "/S", "T", "/E", "/L", "/E", "/L", "/V", "/E"},
                    .given = {{"A.CFG", "[S]\r\nA=1\r\nB=2\r\n[T]\r\nC=3\r\n"}},
                    .out = "[S]\n     B=2\n[S]\nFile A.CFG is empty.\nVerbose TRUE\nRemoving all data.\n" + kNotSaved},
        ProgramCase{.name = "comments_show_in_runs_when_verbose",
                    .args = {"/V", "/#", "one", "/#", "two", "/K", "X", "/#", "three"},
                    .out = "Verbose TRUE\n\nComment: one\n         two\nSelect key \"X\"\n\nComment: three\n"},
        ProgramCase{.name = "stop_ends_without_writing",
                    .args = {"/V", "/S", "A", "/K", "B", "/D", "1", "/STOP", "/W"},
                    .out = "Verbose TRUE\nCreate section \"A\"\nSelect key \"B\"\nSetting data \"1\"\n"
                           "***** Stop command issued.\n"},
        ProgramCase{.name = "write_that_fails",
                    .args = {"/S", "A", "/K", "B", "/D", "1", "/O", "NODIR/X.CFG", "/W"},
                    .out = Fatal(101, "Disk write error"), .status = 101},
        ProgramCase{.name = "absolute_host_paths_are_files_not_options",
                    .args = {"/V", "{WORK}/A.CFG", "/S", "S", "/K", "B", "/D", "2", "/O",
                             "{WORK}/SUB/OUT.CFG", "/W"},
                    .given = {{"A.CFG", "[S]\r\nA=1\r\n"}, {"SUB/KEEP", ""}},
                    .out = "Verbose TRUE\nReading {WORK_UPPER}/A.CFG\nSelect section \"S\"\nSelect key \"B\"\n"
                           "Setting data \"2\"\nSet output to {WORK_UPPER}/SUB/OUT.CFG\n"
                           "Writing {WORK_UPPER}/SUB/OUT.CFG\n",
                    .made = {{"SUB/OUT.CFG", "[S]\r\n\tA=1\r\n\tB=2\r\n"}}},
        ProgramCase{.name = "absolute_host_path_outside_every_drive_is_not_found",
                    .args = {"{WORK}/A.CFG", "/L"},
                    .given = {{"A.CFG", "[S]\r\n"}, {"SUB/KEEP", ""}},
                    .out = "File not found: {WORK_UPPER}/A.CFG\nFile {WORK_UPPER}/A.CFG is empty.\n",
                    .env = {{"VPC_DRIVES", "C={WORK}/SUB"}}},
        ProgramCase{.name = "utf8_file_names_on_the_command_line",
                    .args = {"caf\u00e9.cfg", "/S", "NEW", "/K", "K", "/D", "1", "/O", "\u65e5\u672c.cfg",
                             "/W"},
                    .given = {{"caf\u00e9.cfg", "[S]\r\nA=1\r\n"}},
                    .made = {{"\u65e5\u672c.CFG", "[NEW]\r\n\tK=1\r\n\r\n[S]\r\n\tA=1\r\n"}}},
        ProgramCase{.name = "unclosed_quote", .args = {"/S", "\"A"}, .out = kBadParameter, .status = 209},
        ProgramCase{.name = "option_without_its_value", .args = {"/S"}, .out = kBadParameter, .status = 209},
        ProgramCase{.name = "memory_report_when_the_heap_ran_low",
                    .args = {"/S", "A", "/K", "B", "/D", "1"},
                    .check_out = EndsInMemoryReport(kNotSaved, 33 * 1024),
                    .env = {{"VPC_HEAP_KB", "33"}}},
        ProgramCase{.name = "erase_of_a_section_after_read_deletes_nothing",
                    .args = {"/S", "A", "T.CFG", "/E", "/O", "OUT.CFG", "/W"},
                    .given = {{"T.CFG", "[A]\r\nX=1\r\n[B]\r\nY=2\r\n"}},
                    .made = {{"OUT.CFG", "[A]\r\n\tX=1\r\n\r\n[B]\r\n\tY=2\r\n"}}},
        ProgramCase{.name = "printing_a_key_after_unselect_keeps_the_section",
                    .args = {"U.CFG", "/S", "A", "/U", "/K", "X", "/P", "/D", "5", "/P", "/W"},
                    .given = {{"U.CFG", "[A]\r\nX=1\r\n"}},
                    .out = "     X=1\n     X=5\n",
                    .made = {{"U.CFG", "[A]\r\n\tX=5\r\n"}}},
        ProgramCase{.name = "short_argument", .args = {"x"}, .out = kBadParameter, .status = 209},
        ProgramCase{.name = "settings_with_lf_line_ends_keep_every_key",
                    .args = {"A.CFG", "/S", "MAIN", "/K", "SIZE", "/D", "4", "/W"},
                    .given = {{"A.CFG", "[main]\nname=Box\nsize=3\n"}},
                    .made = {{"A.CFG", "[MAIN]\r\n\tNAME=Box\r\n\tSIZE=4\r\n"}}},
        ProgramCase{.name = "settings_with_cr_line_ends_and_a_byte_order_mark",
                    .args = {"A.CFG", "/S", "MAIN", "/K", "SIZE", "/D", "4", "/W"},
                    .given = {{"A.CFG", "\xEF\xBB\xBF[main]\rname=Box\rsize=3"}},
                    .made = {{"A.CFG", "[MAIN]\r\n\tNAME=Box\r\n\tSIZE=4\r\n"}}},
        ProgramCase{.name = "options_file_with_lf_line_ends",
                    .args = {"/F", "OPT.TXT"},
                    .given = {{"OPT.TXT", "/S A\n/K B\n/D 1\n/O OUT.CFG\n/W\n"}},
                    .made = {{"OUT.CFG", "[A]\r\n\tB=1\r\n"}}},
        ProgramCase{.name = "write_to_a_device_writes_through_it",
                    .args = {"/S", "A", "/K", "B", "/D", "1", "/O", "/dev/null", "/W"}}),
    CaseName());

// Runs CONFWARD under a shell that first prepares what a case needs: `setup`, then the
// program with the case's arguments.
ProgramCase InShell(ProgramCase c, const std::string& setup) {
  // sh -c treats the words after the script as $0 and $@, so CONFWARD becomes $0; for example
  // {"/S","A"} becomes {"-c", setup + "; exec ...", CONFWARD, "/S", "A"}. exec replaces the shell,
  // so output and status are the program's own, unless setup runs the program itself and exits
  // first.
  c.args.insert(c.args.begin(), {"-c", setup + "; exec \"$0\" \"$@\"", CONFWARD});
  return c;
}

// A file size limit of 512 bytes makes the disk full for a file already larger.
const std::string kDiskFull = "trap '' XFSZ; ulimit -f 1";
// 600 '#' plus CRLF is 602 bytes, already past the 512-byte limit, so an export that appends to
// this file cannot grow it.
const std::string kLongFile = std::string(600, '#') + "\r\n";
// "[S]\r\nA=" plus three of these lines after "A=", "B=" and "C=" gives a 617-byte file, so a
// rewrite of it, which also adds tabs, cannot fit under 512 bytes.
const std::string kLongLine = std::string(200, '#') + "\r\n";

// The program run is /bin/sh; every row below goes through InShell, so confward is reached only
// through the shell's arguments.
class ConfwardInShell : public testing::TestWithParam<ProgramCase> {};
TEST_P(ConfwardInShell, Run) { ExpectProgramCase("/bin/sh", GetParam()); }

// In the FIFO row, cat copies PIPE into GOT in the background, and the EXIT trap waits for cat
// before removing PIPE, so GOT is complete when the files are compared. That setup runs the
// program itself and exits with its status, so the exec is never reached. In the last row, stdout
// goes to /dev/full and stderr to ERR, so the error message becomes an expected file.
INSTANTIATE_TEST_SUITE_P(
    Cases, ConfwardInShell,
    testing::Values(
        InShell(ProgramCase{.name = "export_to_a_full_disk_fails",
                            .args = {"/S", "A", "/K", "X", "/D", "1", "/U", "/O", "OUT.CFG", "/X"},
                            .given = {{"OUT.CFG", kLongFile}},
                            // The objects are not destroyed, so the memory report comes first.
                            .check_out =
                                [](const std::string& out) {
                                  // Only the ending is compared, so whatever precedes the fatal
                                  // message may vary in length.
                                  EXPECT_TRUE(out.ends_with(Fatal(160, "Device write fault"))) << out;
                                },
                            .status = 160},
                kDiskFull),
        InShell(ProgramCase{.name = "write_to_a_full_disk_keeps_the_old_file",
                            .args = {"A.CFG", "/S", "A", "/K", "X", "/D", "1", "/W"},
                            .given = {{"A.CFG", "[S]\r\nA=" + kLongLine + "B=" + kLongLine + "C=" + kLongLine}},
                            .out = Fatal(101, "Disk write error"),
                            .status = 101},
                kDiskFull),
        InShell(ProgramCase{.name = "write_to_a_read_only_file_fails",
                            .args = {"A.CFG", "/S", "A", "/K", "X", "/D", "1", "/W"},
                            .given = {{"A.CFG", "[S]\r\nB=2\r\n"}},
                            .out = Fatal(101, "Disk write error"),
                            .status = 101},
                "chmod 444 A.CFG"),
        InShell(ProgramCase{.name = "write_to_a_fifo_writes_through_it",
                            .args = {"/S", "A", "/K", "B", "/D", "1", "/O", "PIPE", "/W"},
                            .given = {{"GOT", ""}},
                            .made = {{"GOT", "[A]\r\n\tB=1\r\n"}}},
                "mkfifo PIPE; cat PIPE > GOT & trap 'wait; rm PIPE' EXIT; \"$0\" \"$@\"; exit"),
        InShell(ProgramCase{.name = "standard_output_on_a_full_device_fails",
                            .args = {"/S", "A", "/K", "B", "/D", "1", "/P"},
                            .status = 160,
                            .made = {{"ERR", "confward: standard output: No space left on device\n"}}},
                "exec > /dev/full 2> ERR")),
    CaseName());

// A file size limit (ulimit -f) is a full disk to the program itself, with no shell's
// help: the write fails as on a full disk, and the old file stays whole.
TEST(ConfwardWrite, BeyondTheFileSizeLimitKeepsTheOldFile) {
  // 617 bytes, more than the 512-byte limit set below.
  const std::string old = "[S]\r\nA=" + kLongLine + "B=" + kLongLine + "C=" + kLongLine;
  // Here the limit is applied to the program's own run instead of through ulimit in a shell.
  const RunResult result = RunProgram({.program = "confward",
                                       .args = {"A.CFG", "/S", "A", "/K", "X", "/D", "1", "/W"},
                                       .files = {{"A.CFG", old}},
                                       .file_size_limit = 512});
  EXPECT_EQ(result.status, 101);
  EXPECT_EQ(result.out, Fatal(101, "Disk write error"));
  // A.CFG must still match the old bytes exactly, so the failed write neither truncated nor
  // replaced it.
  EXPECT_EQ(result.files, (Files{{"A.CFG", old}}));
}

// Settings the user may write, in a directory they may not, are written over in place.
TEST(ConfwardWrite, WritesASettingsFileInADirectoryTheUserMayNotWrite) {
  // With the run unprivileged, SUB's 0555 mode forbids creating new files next to A.CFG, so
  // success means the program wrote into the existing file.
  const RunResult result = RunProgram(
      {.program = "confward",
       .args = {"SUB/A.CFG", "/S", "A", "/K", "X", "/D", "1", "/W"},
       .files = {{"SUB/A.CFG", "[S]\r\nB=2\r\n"}},
       .prepare =
           [](const std::string& work) { ASSERT_EQ(chmod((work + "/SUB").c_str(), 0555), 0); },
       .unprivileged = true});
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.out, "");
  // The new section [A] with X=1 appears before the old [S], and B=2 gains a tab indent on
  // rewrite.
  EXPECT_EQ(result.files, (Files{{"SUB/A.CFG", "[A]\r\n\tX=1\r\n\r\n[S]\r\n\tB=2\r\n"}}));
}

// A drive setting the machine cannot follow is said on standard error; the rest of the
// setting still counts.
TEST(DriveSettings, AreReportedWhenTheyCannotBeFollowed) {
  // "D=/no/such/dir" names a missing directory and "Q" has no "=DIRECTORY", so each gets one line
  // on stderr; "E=/tmp" adds none, and the run still ends with status 0.
  const RunResult result = RunProgram(
      {"confward", {"/PAUSE"}, {}, {{"VPC_DRIVES", "D=/no/such/dir;Q;E=/tmp"}}, ""});
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.err,
            "VPC_DRIVES: \"D=/no/such/dir\" names no directory: the drive is left out\n"
            "VPC_DRIVES: \"Q\" is not LETTER=DIRECTORY[,cdrom]\n");
}

// The help on a pseudo-terminal of `rows` rows, each prompt answered with a key: the
// number of lines shown before the first prompt.
int HelpLinesBeforeThePrompt(int rows) {
  winsize size{};
  size.ws_col = 80;
  size.ws_row = static_cast<unsigned short>(rows);
  int master = -1;
  // The child gets a terminal of the requested size and executes confward /H; _exit(127) runs only
  // if exec fails.
  const pid_t child = forkpty(&master, nullptr, nullptr, &size);
  if (child == 0) {
    execl(CONFWARD, "confward", "/H", static_cast<char*>(nullptr));
    _exit(127);
  }
  std::string out;
  std::size_t answered = 0;
  char buffer[4096];
  // The loop ends on EOF or on an error; on Linux, a read from the master fails with EIO once the
  // child has exited and closed the terminal.
  for (ssize_t got; (got = read(master, buffer, sizeof buffer)) > 0;) {
    out.append(buffer, static_cast<std::size_t>(got));
    const std::size_t prompt = out.find("press a key", answered);
    if (prompt != std::string::npos) {
      // Moving the search start past this prompt means each prompt is answered with exactly one
      // key; a failed write stops reading.
      answered = prompt + 1;
      if (write(master, "x", 1) != 1) break;
    }
  }
  int status = 0;
  // The child is reaped before the master is closed, so no zombie process is left behind.
  waitpid(child, &status, 0);
  close(master);
  const std::size_t prompt = out.find("press a key");
  if (prompt == std::string::npos) return -1;
  // Only '\n' is counted, so lines the terminal turns into "\r\n" still count once each; the
  // result is -1 if no prompt ever appeared.
  return static_cast<int>(std::count(out.begin(), out.begin() + static_cast<long>(prompt), '\n'));
}

// On a terminal the help pages by the terminal's height, keeping a row for the prompt; in
// a pipe it does not page at all (the table above).
TEST(ConfwardHelp, PagesByTheTerminalsHeight) {
  // In both cases two fewer lines than the rows: 25 gives 23 and 20 gives 18.
  EXPECT_EQ(HelpLinesBeforeThePrompt(25), 23);
  EXPECT_EQ(HelpLinesBeforeThePrompt(20), 18);
}

}  // namespace
}  // namespace suite_test
