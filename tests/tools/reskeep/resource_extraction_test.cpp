// Extracting a whole block, whose directories are opened and read once for the run: names
// found whatever their case, including those the run itself made; permissions as an
// export gives them; more directories than are held at once.
#include <sys/stat.h>

#include <filesystem>
#include <set>
#include <string>

#include "block_fixtures.h"
#include "resource_file.h"
#include "temp_drive.h"

namespace suite_test {
namespace {

using namespace velkore;
namespace fs = std::filesystem;

const ResourceProgress kQuiet = [](const ShortText&, int, std::uint32_t) { return true; };

class Extraction : public TempDriveTest {
 protected:
  // Extracts every entry of a container holding `entries` into OUT; the walk's status.
  int ExtractAll(const std::string& entries) {
    MakeFile("BOX.BIN", WithBlock("host", entries));
    fs::create_directories(root_ / "OUT");
    TResourceFile container("BOX.BIN", new TFile());
    container.OpenBlock();
    container.ExportAll("OUT", kQuiet);
    return container.GetStatus();
  }

  // The files below OUT, as "path=content".
  std::set<std::string> Tree() {
    std::set<std::string> found;
    for (const auto& entry : fs::recursive_directory_iterator(root_ / "OUT")) {
      if (!entry.is_regular_file()) continue;
      const std::string path = fs::relative(entry.path(), root_ / "OUT").string();
      found.insert(path + "=" + ReadHostFile("OUT/" + path));
    }
    return found;
  }
};

TEST_F(Extraction, FindsNamesInAnyCaseIncludingThoseItMade) {
  MakeFile("OUT/Old.txt", "old");
  MakeFile("OUT/Keep/x.txt", "x");
  EXPECT_EQ(ExtractAll(FileEntry("OLD.TXT", "new") + FileEntry("KEEP\\Y.TXT", "y") +
                       FileEntry("Made\\a.txt", "first") + FileEntry("MADE\\A.TXT", "second") +
                       FileEntry("made\\B.TXT", "b")),
            0);
  EXPECT_EQ(Tree(), (std::set<std::string>{"Old.txt=new", "Keep/x.txt=x", "Keep/Y.TXT=y",
                                           "Made/a.txt=second", "Made/B.TXT=b"}));
}

TEST_F(Extraction, GivesPermissionsAsTheAttributesAndTheOldFileSay) {
  struct Case {
    const char* what;
    int old_mode;  // -1: no file there before
    char attributes;
    mode_t umask;
    int mode;
  };
  const Case cases[] = {
      {"a new file, by the umask", -1, '\x20', 022, 0644},
      {"a new file, another umask", -1, '\x20', 077, 0600},
      {"a new read-only file", -1, '\x21', 022, 0444},
      {"an old file keeps its permissions", 0664, '\x20', 077, 0664},
      {"an old file made read-only", 0640, '\x21', 022, 0440},
      {"an old file's special bits", 02750, '\x20', 022, 02750},
  };
  for (const Case& c : cases) {
    fs::remove_all(root_ / "OUT");
    if (c.old_mode >= 0) {
      MakeFile("OUT/F.TXT", "old");
      ASSERT_EQ(chmod((root_ / "OUT/F.TXT").c_str(), static_cast<mode_t>(c.old_mode)), 0) << c.what;
    }
    const mode_t before = umask(c.umask);
    const int status = ExtractAll(FileEntry("F.TXT", "new", 0, c.attributes));
    umask(before);
    EXPECT_EQ(status, 0) << c.what;
    struct stat info {};
    ASSERT_EQ(stat((root_ / "OUT/F.TXT").c_str(), &info), 0) << c.what;
    EXPECT_EQ(info.st_mode & 07777, static_cast<mode_t>(c.mode)) << c.what;
    EXPECT_EQ(ReadHostFile("OUT/F.TXT"), "new") << c.what;
  }
}

TEST_F(Extraction, ReachesMoreDirectoriesThanItHoldsAtOnce) {
  // Each directory twice, far apart, so some must be opened again.
  std::string entries;
  std::set<std::string> expected;
  for (const char* file : {"F", "G"}) {
    for (int i = 0; i < 150; ++i) {
      const std::string directory = "D" + std::to_string(i);
      entries += FileEntry(directory + "\\" + file, directory + file);
      expected.insert(directory + "/" + file + "=" + directory + file);
    }
  }
  EXPECT_EQ(ExtractAll(entries), 0);
  EXPECT_EQ(Tree(), expected);
}

}  // namespace
}  // namespace suite_test
