// The written program run on DOS in DOSBox: what it prints, whether it stays resident
// and how much memory it keeps. DOSBox's video BIOS loads its own font at every mode
// set, so the font cannot be seen there; the installer test checks the tables instead.
#include <fstream>
#include <sstream>

#include "dosbox_run.h"
#include "expected_program.h"
#include "font_fixtures.h"
#include "program_runner.h"

namespace suite_test {
namespace {

const std::vector<std::string> kLines = {"TITLE=Test", "AUTHOR=Someone"};
const std::string kInstalled = "Custom Velkore text font is now installed.\r\n";

// A DOS program assembled by the build from tests/tools/fonts/dos/.
std::string DosFixture(const std::string& name) {
  std::ifstream in(std::string(DOS_FIXTURE_DIR) + "/" + name, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  EXPECT_FALSE(bytes.str().empty()) << name << " was not built";
  return bytes.str();
}

std::string WrittenProgram(int height, const std::vector<std::string>& lines) {
  const RunResult result =
      RunProgram({"pinfont", {"A.FNT"}, {{"A.FNT", FontFile(lines, 8, height, RawFont(height))}}});
  EXPECT_EQ(result.status, 0) << result.out;
  return result.files.at("A.COM");
}

// Runs the program as FONT.COM between two listings of the memory blocks, after the
// given commands. LEVEL.TXT says "not zero" after a non-zero exit code and is empty
// otherwise (the shell creates the redirected file whatever the condition).
DosboxResult RunInstaller(const std::string& machine, const std::string& program,
                          const std::vector<std::string>& before = {}) {
  std::vector<std::string> commands = before;
  commands.insert(commands.end(),
                  {"MCBWALK > BEFORE.TXT", "FONT > OUT.TXT",
                   "IF ERRORLEVEL 1 ECHO not zero> LEVEL.TXT", "MCBWALK > AFTER.TXT"});
  return RunDosbox(machine,
                   {{"FONT.COM", program},
                    {"MCBWALK.COM", DosFixture("MCBWALK.COM")},
                    {"ODDTABLE.COM", DosFixture("ODDTABLE.COM")}},
                   commands);
}

// One line of MCBWALK's listing.
struct MemoryBlock {
  unsigned segment = 0;
  unsigned owner = 0;  // the owning program's prefix, 0 when free
  unsigned paragraphs = 0;
  std::string name;
};

std::vector<MemoryBlock> MemoryBlocks(const std::string& listing) {
  std::vector<MemoryBlock> blocks;
  std::istringstream lines(listing);
  for (std::string line; std::getline(lines, line);) {
    std::istringstream fields(line);
    MemoryBlock block;
    fields >> std::hex >> block.segment >> block.owner >> block.paragraphs >> block.name;
    blocks.push_back(block);
  }
  return blocks;
}

std::vector<MemoryBlock> BlocksOwnedBy(const std::vector<MemoryBlock>& blocks, unsigned owner) {
  std::vector<MemoryBlock> owned;
  for (const auto& block : blocks) {
    if (block.owner == owner) owned.push_back(block);
  }
  return owned;
}

std::vector<MemoryBlock> BlocksNamed(const std::vector<MemoryBlock>& blocks,
                                     const std::string& name) {
  std::vector<MemoryBlock> named;
  for (const auto& block : blocks) {
    if (block.name == name) named.push_back(block);
  }
  return named;
}

struct Installation {
  std::string name;
  int height;
  std::vector<std::string> lines;
  unsigned paragraphs;
};

void PrintTo(const Installation& c, std::ostream* os) {
  *os << c.name;
}

class DosboxInstallation : public testing::TestWithParam<Installation> {};

TEST_P(DosboxInstallation, PrintsItsTextAndStaysResidentWithoutItsEnvironment) {
  const Installation& c = GetParam();
  const DosboxResult run = RunInstaller("vgaonly", WrittenProgram(c.height, c.lines));
  if (!run.started) GTEST_SKIP() << "DOSBox cannot start here:\n" << run.log;

  const std::string text = MessageText(c.lines);
  EXPECT_EQ(run.files.at("OUT.TXT"), kInstalled + text.substr(0, text.size() - 1));
  EXPECT_EQ(run.files.at("LEVEL.TXT"), "") << "exit code";

  EXPECT_TRUE(BlocksNamed(MemoryBlocks(run.files.at("BEFORE.TXT")), "FONT").empty());
  const auto after = MemoryBlocks(run.files.at("AFTER.TXT"));
  const auto resident = BlocksNamed(after, "FONT");
  ASSERT_EQ(resident.size(), 1u) << run.files.at("AFTER.TXT");
  const unsigned prefix = resident[0].segment + 1;
  EXPECT_EQ(resident[0].owner, prefix);
  EXPECT_EQ(resident[0].paragraphs, c.paragraphs);
  EXPECT_EQ(BlocksOwnedBy(after, prefix).size(), 1u) << "the environment stayed behind:\n"
                                                     << run.files.at("AFTER.TXT");
}

INSTANTIATE_TEST_SUITE_P(
    Fonts, DosboxInstallation,
    testing::Values(Installation{"font_8x4_without_metadata_keeps_84_paragraphs", 4, {}, 84},
                    Installation{"font_8x16_keeps_276_paragraphs", 16, kLines, 276},
                    Installation{"font_8x24_prints_the_text_behind_the_installer", 24, kLines,
                                 404}),
    [](const testing::TestParamInfo<Installation>& info) { return info.param.name; });

struct Refusal {
  std::string name;
  std::string machine;
  std::vector<std::string> before;
  std::string message;
};

void PrintTo(const Refusal& c, std::ostream* os) {
  *os << c.name;
}

class DosboxRefusal : public testing::TestWithParam<Refusal> {};

TEST_P(DosboxRefusal, SaysWhyAndKeepsNoMemory) {
  const Refusal& c = GetParam();
  const DosboxResult run = RunInstaller(c.machine, WrittenProgram(16, kLines), c.before);
  if (!run.started) GTEST_SKIP() << "DOSBox cannot start here:\n" << run.log;

  EXPECT_EQ(run.files.at("OUT.TXT"), c.message + "\r\n");
  EXPECT_EQ(run.files.at("LEVEL.TXT"), "") << "exit code";
  EXPECT_EQ(run.files.at("AFTER.TXT"), run.files.at("BEFORE.TXT"));
}

INSTANTIATE_TEST_SUITE_P(
    Machines, DosboxRefusal,
    testing::Values(
        // The CGA BIOS has no save pointer table at all.
        Refusal{"cga_has_no_save_pointer_table", "cga", {}, "Error: VGA card not found."},
        // The EGA BIOS has one, but without a secondary save pointer table.
        Refusal{"ega_has_no_secondary_table", "ega", {}, "Error: VGA card not found."},
        // ODDTABLE puts a secondary table of length 1Ch in force and stays resident.
        Refusal{"secondary_table_of_another_length",
                "vgaonly",
                {"ODDTABLE"},
                "Error: Unknown VGA table format."}),
    [](const testing::TestParamInfo<Refusal>& info) { return info.param.name; });

}  // namespace
}  // namespace suite_test
