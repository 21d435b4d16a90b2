// A font tool that cannot finish its output (here a file-size limit, a full disk to the
// program) leaves the file that was there before whole, and no file where there was none;
// one that finishes puts its output in the old file's place.
#include <ostream>
#include <string>
#include <vector>

#include "font_fixtures.h"
#include "program_runner.h"

namespace suite_test {
namespace {

// Plain text, not a font. The tests expect it back byte for byte wherever a write fails.
const std::string kOld = "the user's earlier file, which must survive a failed write\r\n";
// Below every output of the table, so each one's writing fails.
constexpr long kLimit = 1024;

// An 8x16 font with one metadata line. Its bitmap is 256 x 16 = 4096 bytes, so every output stays
// well above kLimit.
const std::string kFont = FontFile({"TITLE=Test"}, 8, 16, RawFont(16));

struct WritingCase {
  std::string name;
  std::string program;
  std::vector<std::string> args;
  Files inputs;
  std::string output;  // the file the tool writes
  std::string out;     // what it says when the writing fails
};

// Lets gtest print a case by its name instead of dumping the struct's bytes.
void PrintTo(const WritingCase& c, std::ostream* os) {
  *os << c.name;
}

// What fnt2bin and pinfont print on reading kFont: its metadata line, then 8x16 and 256 x 16 =
// 4096.
const std::string kFontRead = "TITLE=Test\nFont dimensions: 8x16\nFont size: 4096\n";

// Each case's messages up to the error match the tool's success path. The failure is therefore
// pinned to the writing step, not to reading the input.
const WritingCase kCases[] = {
    {"bin2fnt",
     "bin2fnt",
     {"A.BIN"},
     {{"A.BIN", RawFont(16)}},
     "A.FNT",
     "Reading raw font file \"A.BIN\".\n\nCreating Velkore font file \"A.FNT\".\n"
     "Font dimensions: 8x16\nFont size: 4096\nERROR: Writing Font Data\n"},
    {"fnt2bin",
     "fnt2bin",
     {"A.FNT"},
     {{"A.FNT", kFont}},
     "A.BIN",
     kFontRead + "\nCreating raw binary font file \"A.BIN\".\n"
                 "ERROR: Writing to raw binary font file.\n"},
    {"fontconv",
     "fontconv",
     {"A.FNT", "A.PSF"},
     {{"A.FNT", kFont}},
     "A.PSF",
     "Reading Velkore font file \"A.FNT\".\nFont dimensions: 8x16\nFont size: 4096\n"
     "\nCreating PSF font \"A.PSF\".\nERROR: Writing font file.\n"},
    {"fontconv_pcf",
     "fontconv",
     {"A.FNT", "A.PCF"},
     {{"A.FNT", kFont}},
     "A.PCF",
     "Reading Velkore font file \"A.FNT\".\nFont dimensions: 8x16\nFont size: 4096\n"
     "\nCreating PCF font \"A.PCF\".\nERROR: Writing font file.\n"},
    {"fontconv_otb",
     "fontconv",
     {"A.FNT", "A.OTB"},
     {{"A.FNT", kFont}},
     "A.OTB",
     "Reading Velkore font file \"A.FNT\".\nFont dimensions: 8x16\nFont size: 4096\n"
     "\nCreating OpenType bitmap font \"A.OTB\".\nERROR: Writing font file.\n"},
    {"fontconv_hex",
     "fontconv",
     {"A.FNT", "A.HEX"},
     {{"A.FNT", kFont}},
     "A.HEX",
     "Reading Velkore font file \"A.FNT\".\nFont dimensions: 8x16\nFont size: 4096\n"
     "\nCreating hex font \"A.HEX\".\nERROR: Writing font file.\n"},
    {"pinfont",
     "pinfont",
     {"A.FNT"},
     {{"A.FNT", kFont}},
     "A.COM",
     kFontRead + "\nCreating TSR for VELK font file \"A.COM\".\nError creating TSR file.\n"},
};

class FontToolOutput : public testing::TestWithParam<WritingCase> {
 protected:
  // With old_file, kOld sits under the output's name before the tool runs. The success test passes
  // a limit of 0 and expects every write to go through.
  RunResult Run(bool old_file, long limit) {
    const WritingCase& c = GetParam();
    Files files = c.inputs;
    if (old_file) files[c.output] = kOld;
    return RunProgram(
        {.program = c.program, .args = c.args, .files = files, .file_size_limit = limit});
  }
};

// The whole file set is compared, so any temporary or partial file left beside the old one fails
// the test as well.
TEST_P(FontToolOutput, ThatCannotBeWrittenKeepsTheOldFileWhole) {
  const WritingCase& c = GetParam();
  Files expected = c.inputs;
  expected[c.output] = kOld;
  const RunResult result = Run(true, kLimit);
  EXPECT_EQ(result.out, c.out);
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.files, expected);
}

// Without an old file, the failed tool must leave exactly its inputs: no empty or partial output.
TEST_P(FontToolOutput, ThatCannotBeWrittenLeavesNoFileWhereThereWasNone) {
  const RunResult result = Run(false, kLimit);
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.files, GetParam().inputs);
}

// The fresh run is the reference. Writing over kOld must give the same bytes and the same number
// of files, so no backup or temporary file may remain.
TEST_P(FontToolOutput, ThatIsWrittenTakesTheOldFilesPlace) {
  const std::string& output = GetParam().output;
  const RunResult fresh = Run(false, 0);
  ASSERT_EQ(fresh.status, 0) << fresh.out;
  const RunResult over = Run(true, 0);
  EXPECT_EQ(over.status, 0) << over.out;
  EXPECT_EQ(over.files.at(output), fresh.files.at(output));
  EXPECT_EQ(over.files.size(), fresh.files.size());
}

// Test names come from the case names, which must be unique and use only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Tools, FontToolOutput, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<WritingCase>& info) {
                           return info.param.name;
                         });

}  // namespace
}  // namespace suite_test
