/*
 * Checks that DOS names keep resolving to the right host spelling after a directory has been read
 * once: after the suite's own creates, renames, deletes and directory calls, after changes made
 * straight on the host, and across lookups cycling through many directories. HostName resolves a
 * DOS path and keeps only the last host name, which equals the DOS name as written when nothing
 * matches.
 */
#include <fcntl.h>
#include <sys/stat.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "dos_drives.h"
#include "dos_files.h"
#include "temp_drive.h"

namespace suite_test {
namespace {

namespace fs = std::filesystem;
using namespace velkore::machine::dos;

class DirectoryCache : public TempDriveTest {
 protected:
  // Sets a directory's time an hour back, as for one last changed before the program
  // started: a change from outside then always gives it a new time, however quickly it
  // follows the lookup that read the directory.
  void Age(const std::string& relative) {
    const std::time_t an_hour_ago = std::time(nullptr) - 3600;
    // Access and modification times are both set to the same second an hour back.
    const struct timespec times[2] = {{an_hour_ago, 0}, {an_hour_ago, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, (root_ / relative).c_str(), times, 0), 0);
  }

  // The host name a DOS path resolves to.
  std::string HostName(std::string_view dos_path) {
    return fs::path(ResolvePath(dos_path).host).filename().string();
  }

  void Create(std::string_view dos_path) {
    Handle handle = 0;
    ASSERT_EQ(CreateFile(dos_path, 0, handle), kSuccess) << dos_path;
    EXPECT_EQ(CloseFile(handle), kSuccess);
  }
};

TEST_F(DirectoryCache, TheSuitesOwnChangesAreSeenAtOnce) {
  MakeFile("Old.Txt");
  MakeFile("README.txt");
  MakeFile("ReadMe.txt");
  Age(".");
  // This lookup reads the aged root before any of the changes that follow.
  EXPECT_EQ(HostName("NEW.TXT"), "NEW.TXT") << "a name that matches nothing stays as written";

  Create("Report.Txt");
  EXPECT_EQ(HostName("REPORT.TXT"), "Report.Txt");
  ASSERT_EQ(RenameFile("REPORT.TXT", "Summary.Txt"), kSuccess);
  EXPECT_EQ(HostName("report.txt"), "report.txt");
  EXPECT_EQ(HostName("SUMMARY.TXT"), "Summary.Txt");
  ASSERT_EQ(DeleteFile("summary.txt"), kSuccess);
  EXPECT_EQ(HostName("SUMMARY.TXT"), "SUMMARY.TXT");

  ASSERT_EQ(MakeDirectory("Sub.Dir"), kSuccess);
  EXPECT_EQ(HostName("SUB.DIR"), "Sub.Dir");
  ASSERT_EQ(RemoveDirectory("sub.dir"), kSuccess);
  EXPECT_EQ(HostName("SUB.DIR"), "SUB.DIR");

  // 'E' sorts before 'e', so README.txt comes before ReadMe.txt.
  EXPECT_EQ(HostName("readme.TXT"), "README.txt") << "the first spelling in name order";
  ASSERT_EQ(DeleteFile("README.TXT"), kSuccess);
  EXPECT_EQ(HostName("readme.TXT"), "ReadMe.txt") << "then the next one";
  EXPECT_EQ(HostName("OLD.TXT"), "Old.Txt");
}

TEST_F(DirectoryCache, ChangesFromOutsideAreSeenAtTheNextLookup) {
  const struct {
    const char* what;
    std::function<void(const fs::path&)> change;
    const char* dos_name;
    const char* host_name;
  } cases[] = {
      {"a file made", [](const fs::path& dir) { std::ofstream(dir / "Outside.Txt"); }, "OUTSIDE.TXT",
       "Outside.Txt"},
      {"a file removed", [](const fs::path& dir) { fs::remove(dir / "Data.Txt"); }, "DATA.TXT", "DATA.TXT"},
      {"a file renamed", [](const fs::path& dir) { fs::rename(dir / "Data.Txt", dir / "Moved.Txt"); },
       "MOVED.TXT", "Moved.Txt"},
      {"a spelling first in name order made",
       [](const fs::path& dir) { std::ofstream(dir / "DATA.txt"); }, "data.TXT", "DATA.txt"},
      {"the directory replaced",
       [](const fs::path& dir) {
         fs::remove_all(dir);
         fs::create_directory(dir);
         std::ofstream(dir / "New.Txt");
       },
       "DATA.TXT", "DATA.TXT"},
  };
  int number = 0;
  for (const auto& c : cases) {
    const std::string dir = "case" + std::to_string(++number);
    // Each case gets its own directory, so one case's change cannot affect another.
    MakeFile(dir + "/Data.Txt");
    Age(dir);
    // This first lookup reads the directory, and the change then happens outside the suite.
    EXPECT_EQ(HostName(dir + "\\DATA.TXT"), "Data.Txt") << c.what;
    c.change(root_ / dir);
    // In the fourth case "data.TXT" resolves to DATA.txt because 'A' sorts before 'a', ahead of
    // Data.Txt.
    EXPECT_EQ(HostName(dir + "\\" + c.dos_name), c.host_name) << c.what;
  }
}

TEST_F(DirectoryCache, ManyDirectoriesInTurnStayCorrect) {
  // Three rounds over twelve directories: each round adds one file per directory and checks every
  // file made so far, so each directory is looked up again after eleven others.
  for (int round = 0; round < 3; ++round) {
    for (int dir = 0; dir < 12; ++dir) {
      const std::string name = "Dir" + std::to_string(dir);
      if (round == 0) {
        ASSERT_EQ(MakeDirectory(name), kSuccess);
      }
      Create(name + "\\File" + std::to_string(round) + ".Txt");
      for (int file = 0; file <= round; ++file) {
        const std::string dos = "DIR" + std::to_string(dir) + "\\FILE" + std::to_string(file) + ".TXT";
        EXPECT_EQ(HostName(dos), "File" + std::to_string(file) + ".Txt") << dos;
      }
    }
  }
}

}  // namespace
}  // namespace suite_test
