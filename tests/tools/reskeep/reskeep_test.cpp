/*
 * Runs RESKEEP on fixed inputs and checks its standard output, its exit status and the files it
 * leaves behind. Most checks are ProgramCase values in one parameterized suite, and each value
 * becomes a test named by CaseName. Containers and their expected bytes are both built with the
 * block fixtures, so every comparison depends on that byte layout. The tests after the suite call
 * RunProgram or RunOnTerminal directly: one runs with a small heap, one under a file-size limit
 * followed by a second run on its result, and one shows progress on a terminal.
 */
#include <cstdlib>
#include <string>
#include <vector>

#include "block_fixtures.h"
#include "program_runner.h"

namespace suite_test {
namespace {

// Carries no block of its own, so an appended container begins with these bytes, and removing all
// resource data must give exactly them back.
const std::string kHost = "MZ host program";
// The message for a function run with no file named shows CON: as the name. The cases for /L
// alone, for a missing instruction file and for another language all expect it.
const std::string kDenied5 = "Error (#5), access to \"CON:\" denied\n";

// What the progress of one file leaves in a pipe: the finished line alone.
std::string Finished(const std::string& key, const std::string& name) {
  // For example, Finished("import", "A.FNT") gives "import: A.FNT 100%\n". The key is the word the
  // program prints, "import" or "export" in these cases.
  return key + ": " + name + " 100%\n";
}

// BUILD_DATE is pasted in as a string literal, so the version line matches the build under test.
// The same text is expected with no arguments and for "/x /h", where /h wins even though /x comes
// first.
std::string Help() {
  return "RESKEEP, Version " BUILD_DATE
         "\n"
         "Vantorel Resource File Management Utility\n"
         "\n"
         "Usage RESKEEP: [options] [package]\n"
         "\n"
         "   /F filename     Specify filename with resource data\n"
         "\n"
         "   /R              Read Only (this is the default!)\n"
         "\n"
         "These options disable read only mode (must be before /F):\n"
         "   /C              Allow file to be created\n"
         "   /M              Allow file with resource data to be modified\n"
         "   /A              Allow file without resource data to have it appended\n"
         "\n"
         "General functions:\n"
         "   /L              List resources\n"
         "   /E  filespec    Export resource to file\n"
         "   /X              Export all resource data to files\n"
         "   /I  filespec    Import resource from filename\n"
         "   /J              Ignore path information for resource\n"
         "   /G  filename    Read instructions from file\n"
         "   /D  filespec    Delete resource filespec from file\n"
         "   /K              Remove ALL resource data from file\n"
         "\n";
}

// GAME.EXE holding two fonts, one of them under FONTS\.
const std::string kTwoFonts =
    WithBlock(kHost, FileEntry("A.FNT", "aaaa", kGivenDosTime) +
                         FileEntry("FONTS\\B.FNT", std::string(30000, 'b'), kGivenDosTime));

// The fixture adds nothing; each instance runs one ProgramCase.
class Reskeep : public testing::TestWithParam<ProgramCase> {};
// The first argument names the program. The safety tests pass "/bin/sh" to the same helper to run
// a shell command instead.
TEST_P(Reskeep, Run) { ExpectProgramCase("reskeep", GetParam()); }

// Arguments come back uppercased in messages: "game.exe" appears as GAME.EXE and /Dx as /DX. In
// import_naming_the_container_is_refused, /A has already appended an empty block (WithBlock(kHost,
// "")) before the import is refused. create_makes_an_empty_block expects Trailer(0, 20), meaning
// the block starts at byte 0 and the file is only its 20-byte trailer. sizes_are_unsigned lists a
// size field of 0x80000000 as 2147483648 rather than as a negative number. Extraction stops at the
// first refused name, so B.TXT, which follows ..\UP.TXT, is never made.
INSTANTIATE_TEST_SUITE_P(
    Cases, Reskeep,
    testing::Values(
        ProgramCase{.name = "without_arguments_prints_help", .out = Help()},
        ProgramCase{.name = "help_is_found_before_anything_runs",
                    .args = {"/x", "/h"},
                    .out = Help()},
        ProgramCase{.name = "file_without_block_is_read_only",
                    .args = {"/F", "GAME.EXE", "/L"},
                    .given = {{"GAME.EXE", kHost}},
                    .out = "Error (#5), access to \"GAME.EXE\" denied\n",
                    .status = 5},
        ProgramCase{.name = "append_import_and_list",
                    .args = {"/A", "/F", "GAME.EXE", "/I", "*.FNT", "/L"},
                    .given = {{"GAME.EXE", kHost}, {"A.FNT", "aaaa"}, {"B.FNT", "bb"}},
                    .out = Finished("import", "A.FNT") +
                           Finished("import", "B.FNT") +
                           "FILE: A.FNT, 4 byte(s)\nFILE: B.FNT, 2 byte(s)\n"
                           "2 file(s) 6 bytes(s)\n",
                    .made = {{"GAME.EXE", WithBlock(kHost, FileEntry("A.FNT", "aaaa", kGivenDosTime) +
                                                               FileEntry("B.FNT", "bb", kGivenDosTime))}}},
        ProgramCase{.name = "wildcard_import_passes_over_the_container",
                    .args = {"/A", "/F", "GAME.EXE", "/I", "*.*"},
                    .given = {{"GAME.EXE", kHost}, {"A.FNT", "aaaa"}},
                    .out = Finished("import", "A.FNT") +
                           "\"GAME.EXE\" skipped: it is the resource file itself\n",
                    .made = {{"GAME.EXE",
                              WithBlock(kHost, FileEntry("A.FNT", "aaaa", kGivenDosTime))}}},
        ProgramCase{.name = "import_naming_the_container_is_refused",
                    .args = {"/A", "/F", "GAME.EXE", "/I", "GAME.EXE"},
                    .given = {{"GAME.EXE", kHost}},
                    .out = "Error (#5), access to \"GAME.EXE\" denied\n",
                    .status = 5,
                    .made = {{"GAME.EXE", WithBlock(kHost, "")}}},
        ProgramCase{.name = "absolute_host_paths_as_option_values",
                    .args = {"/J", "/A", "/F", "{WORK}/GAME.EXE", "/I", "{WORK}/SUB/*.FNT", "/G",
                             "{WORK}/SUB/LIST.TXT"},
                    .given = {{"GAME.EXE", kHost}, {"SUB/A.FNT", "aaaa"}, {"SUB/LIST.TXT", "/L\r\n"}},
                    .out = Finished("import", "A.FNT") +
                           "FILE: A.FNT, 4 byte(s)\n1 file(s) 4 bytes(s)\n",
                    .made = {{"GAME.EXE", WithBlock(kHost, FileEntry("A.FNT", "aaaa", kGivenDosTime))}}},
        ProgramCase{.name = "absolute_host_path_is_no_option_either",
                    .args = {"{WORK}/GAME.EXE"},
                    .given = {{"GAME.EXE", kHost}},
                    .out = "Error (#1), invalid function \"{WORK_UPPER}/GAME.EXE\"\n",
                    .status = 1},
        ProgramCase{.name = "create_makes_an_empty_block",
                    .args = {"/C", "/F", "NEW.DAT"},
                    .made = {{"NEW.DAT", Trailer(0, 20)}}},
        ProgramCase{.name = "missing_file_without_create",
                    .args = {"/M", "/F", "NEW.DAT", "/L"},
                    .out = "Error (#2), file \"NEW.DAT\" not found\n",
                    .status = 2},
        ProgramCase{.name = "modify_alone_refuses_a_file_without_block",
                    .args = {"/M", "/F", "GAME.EXE"},
                    .given = {{"GAME.EXE", kHost}},
                    .out = "Error (#5), access to \"GAME.EXE\" denied\n",
                    .status = 5},
        ProgramCase{.name = "unknown_option",
                    .args = {"/F", "GAME.EXE", "/Q"},
                    .given = {{"GAME.EXE", kTwoFonts}},
                    .out = "Error (#1), invalid function \"/Q\"\n",
                    .status = 1},
        ProgramCase{.name = "argument_that_is_not_an_option",
                    .args = {"game.exe"},
                    .out = "Error (#1), invalid function \"GAME.EXE\"\n",
                    .status = 1},
        ProgramCase{.name = "list_without_a_file", .args = {"/L"}, .out = kDenied5, .status = 5},
        ProgramCase{.name = "delete_is_not_implemented",
                    .args = {"/F", "GAME.EXE", "/Dx"},
                    .given = {{"GAME.EXE", kTwoFonts}},
                    .out = "Sorry, the \"/DX\" option has not been implemented (yet).\n",
                    .status = 1},
        ProgramCase{.name = "export_all_with_directories",
                    .args = {"/F", "GAME.EXE", "/X"},
                    .given = {{"GAME.EXE", kTwoFonts}},
                    .out = Finished("export", "A.FNT") +
                           Finished("export", "FONTS\\B.FNT"),
                    .made = {{"A.FNT", "aaaa"}, {"FONTS/B.FNT", std::string(30000, 'b')}}},
        ProgramCase{.name = "export_matching_without_paths",
                    .args = {"/J", "/F", "GAME.EXE", "/E", "fonts\\*"},
                    .given = {{"GAME.EXE", kTwoFonts}},
                    .out = Finished("export", "B.FNT"),
                    .made = {{"B.FNT", std::string(30000, 'b')}}},
        ProgramCase{.name = "remove_all_gives_the_host_back",
                    .args = {"/M", "/F", "GAME.EXE", "/K", "/L"},
                    .given = {{"GAME.EXE", kTwoFonts}},
                    .out = "0 file(s) 0 bytes(s)\n",
                    .made = {{"GAME.EXE", kHost}}},
        ProgramCase{.name = "extraction_stops_at_a_name_that_climbs_out_and_names_it",
                    .args = {"/F", "EVIL.DAT", "/X"},
                    .given = {{"EVIL.DAT", WithBlock("", FileEntry("A.TXT", "a") + FileEntry("..\\UP.TXT", "u") +
                                                           FileEntry("B.TXT", "b"))}},
                    .out = Finished("export", "A.TXT") +
                           "\"..\\UP.TXT\" refused: it may not be written where its name leads\n"
                           "Error (#5), access to \"X\" denied\n",
                    .status = 5,
                    .made = {{"A.TXT", "a"}}},
        ProgramCase{.name = "sizes_are_unsigned",
                    .args = {"/F", "BIG.DAT", "/L"},
                    .given = {{"BIG.DAT", WithBlock("", Le16(1) + Le32(17 + 7 + 0x80000000u) + '\x20' +
                                                           Le32(0) + Le32(0x80000000u) + "\x07" "BIG.BIN" +
                                                           '\0')}},
                    .out = "FILE: BIG.BIN, 2147483648 byte(s)\nError (#13), L\n",
                    .status = 13},
        ProgramCase{.name = "instruction_file",
                    .args = {"/G", "RUN.TXT", "/L"},
                    .given = {{"GAME.EXE", kHost},
                              {"DATA.TXT", "data"},
                              {"RUN.TXT", "/A /F GAME.EXE\r\n  /I DATA.TXT  \r\n\r\n"}},
                    .out = Finished("import", "DATA.TXT") +
                           "FILE: DATA.TXT, 4 byte(s)\n1 file(s) 4 bytes(s)\n",
                    .made = {{"GAME.EXE", WithBlock(kHost, FileEntry("DATA.TXT", "data", kGivenDosTime))}}},
        ProgramCase{.name = "two_spaces_give_an_empty_argument",
                    .args = {"/G", "RUN.TXT"},
                    .given = {{"RUN.TXT", "/R  /R"}},
                    .out = "Error (#1), invalid function \"\"\n",
                    .status = 1},
        ProgramCase{.name = "instruction_file_that_runs_itself",
                    .args = {"/G", "LOOP.TXT"},
                    .given = {{"LOOP.TXT", "/R\r\n/G OTHER.TXT"}, {"OTHER.TXT", "/G loop.txt"}},
                    .out = "Error (#1), instruction file \"loop.txt\" would run itself\n",
                    .status = 1},
        ProgramCase{.name = "missing_instruction_file_is_skipped",
                    .args = {"/G", "NONE.TXT", "/L"},
                    .out = kDenied5,
                    .status = 5},
        ProgramCase{.name = "language_without_a_file_uses_built_in_texts",
                    .args = {"/L"},
                    .out = kDenied5,
                    .status = 5,
                    .env = {{"LANG", "fr_FR.UTF-8"}}},
        ProgramCase{.name = "language_file_beside_the_program_replaces_its_keys",
                    .args = {"/L", "x"},
                    .given = {{"RESKEEP.DE", "LANGUAGE=Deutsch\r\nERROR.5=kein Zugriff auf \"$\"\n"}},
                    .out = "Error (#5), kein Zugriff auf \"CON:\"\n",
                    .status = 5,
                    .env = {{"LANG", "de"}, {"VPC_PROGRAM_DIR", "."}}},
        ProgramCase{.name = "language_file_from_nlspath",
                    .args = {"/F", "NONE"},
                    .given = {{"NLS/RESKEEP.EN", "ERROR=Fehler $: $\nERROR.2=\"$\" fehlt\n"}},
                    .out = "Fehler 2: \"NONE\" fehlt\n",
                    .status = 2,
                    .env = {{"NLSPATH", "NLS"}}}),
    CaseName());

// Out of memory ends as every failure does: its error line, then the code.
TEST(ReskeepMemory, RunningOutEndsWithItsErrorLine) {
  // VPC_HEAP_KB is set to 8 for this run alone. The expected status and error #8 show that this is
  // too little to list GAME.EXE.
  const RunResult result = RunProgram({.program = "reskeep",
                                       .args = {"/F", "GAME.EXE", "/L"},
                                       .files = {{"GAME.EXE", kHost}},
                                       .env = {{"VPC_HEAP_KB", "8"}}});
  // The status equals the error number in the final line, as it does in the other failing cases
  // here.
  EXPECT_EQ(result.status, 8);
  // Only the tail is compared, because output written before memory ran out is allowed.
  EXPECT_TRUE(result.out.ends_with("Error (#8), not enough memory\n")) << result.out;
}

// A file size limit (ulimit -f) is a full disk: the import that meets it fails with the
// disk's error, and the container keeps the entries imported before it, readable.
TEST(ReskeepImport, BeyondTheFileSizeLimitKeepsTheEarlierEntries) {
  // A.FNT fits under the 4096-byte limit: 15 host bytes, a 1022-byte entry and the 20-byte trailer
  // come to 1057. B.FNT's entry adds 5022 more, which does not fit.
  const std::string first(1000, 'a');
  // Both imports run in one process, so the second meets the limit only after the first has been
  // written whole.
  const RunResult import = RunProgram(
      {.program = "reskeep",
       .args = {"/A", "/F", "GAME.EXE", "/I", "A.FNT", "/I", "B.FNT"},
       .files = {{"GAME.EXE", kHost}, {"A.FNT", first}, {"B.FNT", std::string(5000, 'b')}},
       .file_size_limit = 4096});
  EXPECT_EQ(import.status, 160);
  // A.FNT's finished line comes before the error, so that import completed before B.FNT failed.
  EXPECT_EQ(import.out, Finished("import", "A.FNT") + "Error (#160), B.FNT\n");
  // The container equals a fresh block holding A.FNT alone. No bytes of B.FNT remain, and the
  // trailer records the smaller size.
  EXPECT_TRUE(import.files.at("GAME.EXE") ==
              WithBlock(kHost, FileEntry("A.FNT", first, kGivenDosTime)));
  // A second run on the resulting bytes, this time without the limit, shows that what the failed
  // run left can be read.
  const RunResult list = RunProgram({.program = "reskeep",
                                     .args = {"/F", "GAME.EXE", "/L"},
                                     .files = {{"GAME.EXE", import.files.at("GAME.EXE")}}});
  EXPECT_EQ(list.status, 0);
  // The total of 1000 bytes confirms that B.FNT left no entry.
  EXPECT_EQ(list.out, "FILE: A.FNT, 1000 byte(s)\n1 file(s) 1000 bytes(s)\n");
}

// On a terminal the progress line is written over in place: each percentage erases the
// one before with backspaces.
TEST(ReskeepProgress, IsRewrittenInPlaceOnATerminal) {
  // Returns what the program wrote to the terminal. With a 4-byte file, only 0% and then 100%
  // appear.
  const std::string out = RunOnTerminal("reskeep", {"/A", "/F", "GAME.EXE", "/I", "A.FNT"},
                                        {{"GAME.EXE", kHost}, {"A.FNT", "aaaa"}});
  const std::string first = "import: A.FNT 0%";
  // To erase a line, backspaces move over it, spaces blank it and backspaces return again. For
  // "import: A.FNT 0%", which is 16 characters, that is 16 of each.
  const std::string erase = std::string(first.size(), '\b') + std::string(first.size(), ' ') +
                            std::string(first.size(), '\b');
  // The terminal turns the program's newline into "\r\n", unlike the pipe output that Finished
  // describes.
  EXPECT_EQ(out, first + erase + "import: A.FNT 100%\r\n");
}

}  // namespace
}  // namespace suite_test
