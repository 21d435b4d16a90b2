/*
 * Checks where the settings of an installed program live. The program is installed as
 * PREFIX/bin/tool beside PREFIX/share/velkore, and its settings directory is HOME/.config/velkore,
 * or the velkore directory under an absolute XDG_CONFIG_HOME. DOS reads in that directory fall
 * back to the installed defaults until the user's own copy exists. Writes create the directory
 * with mode 0700, and the defaults are never changed. An executable without that installed layout
 * keeps its own directory, and VPC_PROGRAM_DIR overrides both.
 */
#include <sys/stat.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "dos_files.h"
#include "dos_search.h"
#include "dos_system.h"
#include "program_home.h"
#include "temp_drive.h"

namespace suite_test {
namespace {

using namespace velkore::machine;
using namespace velkore::machine::dos;

// An installation below the drive (PREFIX/bin/tool beside PREFIX/share/velkore holding a
// default) and a user whose home is on the drive too.
class InstalledProgram : public TempDriveTest {
 protected:
  // The environment is cleared before Locate, so the host's own settings cannot decide the
  // directory. Locate runs last, after the installed files exist.
  void SetUp() override {
    TempDriveTest::SetUp();
    MakeFile("prefix/bin/tool");
    MakeFile("prefix/share/velkore/TOOL.CFG", "[DEFAULT]\r\n");
    MakeFile("prefix/share/velkore/TOOL.DE", "installed");
    std::filesystem::create_directories(root_ / "home/me");
    setenv("HOME", (root_ / "home/me").c_str(), 1);
    unsetenv("XDG_CONFIG_HOME");
    unsetenv("VPC_PROGRAM_DIR");
    program_home::Locate((root_ / "prefix/bin/tool").string());
  }
  void TearDown() override {
    // Locate with an empty path is called here so that a location found by one test does not carry
    // over to the next.
    program_home::Locate("");
    TempDriveTest::TearDown();
  }

  std::string ReadDos(const std::string& path) {
    Handle handle = 0;
    if (OpenFile(path, kOpenRead, handle) != kSuccess) return "<none>";
    std::string bytes(64, '\0');
    std::uint32_t done = 0;
    ReadFile(handle, bytes.data(), 64, done);
    CloseFile(handle);
    return bytes.substr(0, done);
  }

  std::vector<std::string> Names(const std::string& pattern) {
    std::vector<std::string> found;
    SearchState state;
    for (DosCode code = FindFirstFile(pattern, 0, state); code == kSuccess;
         code = FindNextFile(state)) {
      // Each entry is written as name/attributes. 32 is kAttrArchive alone, as the attribute check
      // in the first test expects.
      found.push_back(state.found.name + "/" + std::to_string(state.found.attributes));
    }
    return found;
  }

  // The user's settings directory as DOS sees it on drive D:. The letter case differs from the
  // host directory, and the test expects the real spelling to be used on the host.
  const std::string user_ = "D:\\home\\me\\.config\\velkore\\";
};

TEST_F(InstalledProgram, ReadsFallBackToTheInstalledDefaultsAndWritesGoToTheUser) {
  EXPECT_EQ(program_home::Directory(), (root_ / "home/me/.config/velkore").string());
  EXPECT_EQ(ReadDos(user_ + "tool.de"), "installed") << "any letter case finds the default";
  EXPECT_EQ(ReadDos(user_ + "TOOL.FR"), "<none>");
  std::uint8_t attributes = 0;
  // The default is made read-only on the host, yet DOS must still see it as writable, because a
  // write goes to a new copy and not to the default.
  chmod((root_ / "prefix/share/velkore/TOOL.CFG").c_str(), 0444);
  ASSERT_EQ(GetFileAttributes(user_ + "TOOL.CFG", attributes), kSuccess);
  EXPECT_EQ(attributes, kAttrArchive) << "a default is never read-only: writing makes a copy";
  EXPECT_EQ(Names(user_ + "*.*"), (std::vector<std::string>{"TOOL.CFG/32", "TOOL.DE/32"}))
      << "the user's directory does not exist yet";

  Handle handle = 0;
  // The user's directory does not exist before this call, so creating the file has to make the
  // directory first.
  ASSERT_EQ(CreateFile(user_ + "TOOL.CFG", 0, handle), kSuccess);
  std::uint32_t done = 0;
  WriteFile(handle, "mine", 4, done);
  ASSERT_EQ(CloseFile(handle), kSuccess);
  EXPECT_EQ(ReadHostFile("home/me/.config/velkore/TOOL.CFG"), "mine")
      << "made in the directory's real spelling";
  struct stat info {};
  ASSERT_EQ(stat((root_ / "home/me/.config/velkore").c_str(), &info), 0);
  // The directory is made private to the user, with no group or other bits.
  EXPECT_EQ(info.st_mode & 0777, 0700u);
  EXPECT_EQ(ReadDos(user_ + "TOOL.CFG"), "mine");
  EXPECT_EQ(ReadHostFile("prefix/share/velkore/TOOL.CFG"), "[DEFAULT]\r\n");
  // TOOL.CFG now exists as both the user's copy and the default, yet the listing reports it only
  // once.
  EXPECT_EQ(Names(user_ + "TOOL.*"), (std::vector<std::string>{"TOOL.CFG/32", "TOOL.DE/32"}))
      << "the user's file stands for its name once";
}

// A replacement write must create the missing directory just as CreateFile does.
TEST_F(InstalledProgram, ReplacingASettingsFileMakesTheUsersDirectory) {
  Handle handle = 0;
  ASSERT_EQ(CreateReplacement(user_ + "TOOL.CFG", handle), kSuccess);
  std::uint32_t done = 0;
  WriteFile(handle, "new", 3, done);
  ASSERT_EQ(CommitReplacement(handle), kSuccess);
  EXPECT_EQ(ReadHostFile("home/me/.config/velkore/TOOL.CFG"), "new");
}

TEST_F(InstalledProgram, TheSettingsHomeFollowsXdgConfigHome) {
  setenv("XDG_CONFIG_HOME", (root_ / "xdg").c_str(), 1);
  program_home::Locate((root_ / "prefix/bin/tool").string());
  EXPECT_EQ(program_home::Directory(), (root_ / "xdg/velkore").string());
  // A relative XDG_CONFIG_HOME is ignored, and the directory falls back to HOME/.config/velkore.
  setenv("XDG_CONFIG_HOME", "relative", 1);
  program_home::Locate((root_ / "prefix/bin/tool").string());
  EXPECT_EQ(program_home::Directory(), (root_ / "home/me/.config/velkore").string())
      << "a relative setting is ignored";
  unsetenv("XDG_CONFIG_HOME");
}

// A directory with no share/velkore beside it counts as a build tree, so that directory holds the
// settings directly and nothing falls back to the installed files.
TEST_F(InstalledProgram, ABuildTreeOrTheSettingKeepsTheExecutablesDirectory) {
  MakeFile("build/bin/tool");
  program_home::Locate((root_ / "build/bin/tool").string());
  EXPECT_EQ(program_home::Directory(), (root_ / "build/bin").string());
  EXPECT_EQ(ReadDos("D:\\build\\bin\\TOOL.DE"), "<none>");
  setenv("VPC_PROGRAM_DIR", "/elsewhere", 1);
  program_home::Locate((root_ / "prefix/bin/tool").string());
  EXPECT_EQ(program_home::Directory(), "/elsewhere");
  unsetenv("VPC_PROGRAM_DIR");
}

}  // namespace
}  // namespace suite_test
