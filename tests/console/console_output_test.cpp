// Bytes a program prints from a file or an argument never drive the terminal: there
// escape sequences, BEL and the C1 byte 9Bh show as their code page 437 glyphs, while a
// pipe gets them unchanged.

#include <ostream>
#include <string>
#include <vector>

#include "block_fixtures.h"
#include "font_fixtures.h"
#include "program_runner.h"

namespace suite_test {
namespace {

// Clears the screen, sets the window title and rings the bell; 9Bh is the C1 form of
// ESC [ that some terminals obey.
const std::string kHostile = "\x1b[2J\x1b]0;owned\x07\x9b";
// The same bytes as a terminal in a UTF-8 locale must show them: ESC as an arrow, BEL as
// a bullet, 9Bh as the cent sign.
const std::string kShown = "\u2190[2J\u2190]0;owned\u2022\u00a2";
// The hostile bytes as a command-line argument: 9Bh arrives as the UTF-8 of its character.
const std::string kHostileArgument = "\x1b[2J\x1b]0;owned\x07\u00a2";

struct PrintingCase {
  std::string name;
  std::string program;
  std::vector<std::string> args;
  Files files;
};

void PrintTo(const PrintingCase& c, std::ostream* os) {
  *os << c.name;
}

const std::string kHostileFont = FontFile({"TITLE=" + kHostile}, 8, 8, RawFont(8));

const PrintingCase kCases[] = {
    {"fnt2bin_metadata", "fnt2bin", {"A.FNT"}, {{"A.FNT", kHostileFont}}},
    {"pinfont_metadata", "pinfont", {"A.FNT"}, {{"A.FNT", kHostileFont}}},
    {"bin2fnt_file_name", "bin2fnt", {kHostileArgument + ".BIN"}, {}},
    // The metadata a PSF font has no place for is named on standard error.
    {"fontconv_dropped_metadata", "fontconv", {"A.FNT", "A.PSF"}, {{"A.FNT", kHostileFont}}},
    {"fontconv_file_name", "fontconv", {kHostileArgument, "A.PSF"}, {}},
    {"reskeep_listing",
     "reskeep",
     {"/F", "GAME.EXE", "/L"},
     {{"GAME.EXE", WithBlock("MZ", FileEntry(kHostile, "data"))}}},
    {"reskeep_export",
     "reskeep",
     {"/F", "GAME.EXE", "/X"},
     {{"GAME.EXE", WithBlock("MZ", FileEntry(kHostile, "data"))}}},
    {"reskeep_file_name", "reskeep", {"/F", kHostileArgument}, {}},
};

// Standard output and error of the program run on a pseudo-terminal of the type `term`,
// in a UTF-8 locale.
std::string OnTerminal(const PrintingCase& c, const std::string& term) {
  return RunOnTerminal(c.program, c.args, c.files, {{"LC_ALL", "C.UTF-8"}, {"TERM", term}});
}

class ConsoleOutput : public testing::TestWithParam<PrintingCase> {};

// A terminal without colours (TERM=dumb) still rings its bell.
TEST_P(ConsoleOutput, ShowsControlBytesAsGlyphsOnATerminal) {
  for (const std::string term : {"xterm", "dumb"}) {
    const std::string out = OnTerminal(GetParam(), term);
    EXPECT_NE(out.find(kShown), std::string::npos) << term << ": " << out;
    EXPECT_EQ(out.find_first_of("\x1b\x07\x9b"), std::string::npos) << term << ": " << out;
  }
}

TEST_P(ConsoleOutput, PassesTheBytesUnchangedToAPipe) {
  const PrintingCase& c = GetParam();
  const RunResult result = RunProgram({.program = c.program, .args = c.args, .files = c.files});
  EXPECT_NE((result.out + result.err).find(kHostile), std::string::npos)
      << result.out << result.err;
}

INSTANTIATE_TEST_SUITE_P(Programs, ConsoleOutput, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<PrintingCase>& info) {
                           return info.param.name;
                         });

}  // namespace
}  // namespace suite_test
