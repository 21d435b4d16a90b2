// The suite installed for real into a temporary prefix, and run there by users with
// homes of their own.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "program_runner.h"

namespace suite_test {
namespace {

namespace fs = std::filesystem;

std::string Read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

class Installed : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    std::string pattern = (fs::temp_directory_path() / "suite-install-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    top_ = pattern;
    const std::string command = std::string(CMAKE_COMMAND) + " --install " SUITE_BUILD_DIR +
                                " --prefix " + (top_ / "prefix").string() + " >/dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
  }
  static void TearDownTestSuite() { fs::remove_all(top_); }

  // GLIDEVUE of the installation, run by the user whose home is HOME_NAME under the
  // test's directory, on a one-line text, with the given keys.
  RunResult View(const std::string& home_name, const std::string& keys,
                 std::vector<std::string> switches = {}) {
    const fs::path home = top_ / home_name;
    fs::create_directories(home);
    switches.push_back("A.TXT");
    return RunProgram({.program = (top_ / "prefix/bin/glidevue").string(),
                       .args = switches,
                       .files = {{"A.TXT", "text\r\n"}},
                       .env = {{"HOME", home.string()},
                               {"VPC_DISPLAY", "headless"},
                               {"VPC_INPUT", keys}}});
  }
  static fs::path Settings(const std::string& home_name) {
    return top_ / home_name / ".config/velkore/GLIDEVUE.CFG";
  }

  static fs::path top_;
};

fs::path Installed::top_;

TEST_F(Installed, PutsProgramsManualPagesAndTheDataDirectoryInPlace) {
  for (const char* program : {"confward", "reskeep", "glidevue", "clocksav", "driftsav",
                              "lifesav", "blanksav", "bin2fnt", "fnt2bin", "fntload", "pinfont",
                              "fontconv", "nooputil", "spkstub"}) {
    EXPECT_TRUE(fs::exists(top_ / "prefix/bin" / program)) << program;
    EXPECT_TRUE(fs::exists(top_ / "prefix/share/man/man1" / (std::string(program) + ".1")))
        << program;
  }
  EXPECT_TRUE(fs::is_directory(top_ / "prefix/share/velkore"));
}

TEST_F(Installed, KeepsEachUsersSettingsInTheirOwnDirectory) {
  RunResult run = View("ann", "Esc", {"/S-"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, "");
  EXPECT_NE(Read(Settings("ann")).find("SMOOTH=FALSE"), std::string::npos);
  EXPECT_FALSE(fs::exists(top_ / "prefix/bin/GLIDEVUE.CFG"));

  // The next start reads them: "S" turns smoothing back on.
  run = View("ann", "S Esc");
  EXPECT_EQ(run.status, 0);
  EXPECT_NE(Read(Settings("ann")).find("SMOOTH=TRUE"), std::string::npos);

  // Another user starts from the defaults and leaves the first one's file alone.
  run = View("bob", "S Esc");
  EXPECT_EQ(run.err, "");
  EXPECT_NE(Read(Settings("bob")).find("SMOOTH=FALSE"), std::string::npos);
  EXPECT_NE(Read(Settings("ann")).find("SMOOTH=TRUE"), std::string::npos);
}

TEST_F(Installed, ReadsTheInstalledDefaultsWhereTheUserHasNone) {
  const fs::path defaults = top_ / "prefix/share/velkore/GLIDEVUE.CFG";
  std::ofstream(defaults, std::ios::binary) << "[GLIDEVUE]\r\n\tSMOOTH=FALSE\r\n";
  const RunResult run = View("cid", "S Esc");
  fs::remove(defaults);
  EXPECT_EQ(run.status, 0);
  EXPECT_NE(Read(Settings("cid")).find("SMOOTH=TRUE"), std::string::npos)
      << "read FALSE from the defaults, then switched";
}

}  // namespace
}  // namespace suite_test
