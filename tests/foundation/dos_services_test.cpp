/*
 * Tests the DOS-style services against the fixture's temporary drive, where relative paths expand
 * under D:. The services cover path expansion, option detection, existence checks, directory
 * trees, file search, drive queries, packed times, the environment and the program's own path.
 * Failures are read from the global DosError after each call. Some tests remap the drives by
 * setting VPC_DRIVES and then calling machine::dos::InitDrives, so the drive table comes from that
 * variable at the moment of the call. SwitchChar is also global, so the test that changes it sets
 * it back to '/' before ending.
 */
#include <cstdlib>

#include "dos_drives.h"
#include "dos_services.h"
#include "machine.h"
#include "temp_drive.h"

namespace suite_test {
namespace {

using namespace velkore;

class DosServices : public TempDriveTest {};

// Each case changes the current directory before expanding. ".." never climbs above the root, so
// "..\\..\\A" from "\\" gives "D:\\A". Slashes become backslashes. A trailing backslash stays only
// when the path itself ends with one.
TEST_F(DosServices, ExpandPathMakesFullUpperCasePaths) {
  MakeFile("X/Y/Z");
  MakeFile("WORK/Z");
  const struct {
    const char* current;
    const char* path;
    const char* expanded;
  } cases[] = {
      {"\\X\\Y", "..\\A.TXT", "D:\\X\\A.TXT"},
      {"\\WORK", "a", "D:\\WORK\\A"},
      {"\\", "FOO", "D:\\FOO"},
      {"\\", "", "D:\\"},
      {"\\WORK", "", "D:\\WORK"},
      {"\\WORK", "D:", "D:\\WORK"},
      {"\\WORK", "d:sub\\.\\file", "D:\\WORK\\SUB\\FILE"},
      {"\\WORK", "\\x\\", "D:\\X\\"},
      {"\\WORK", "fonts/vga.fnt", "D:\\WORK\\FONTS\\VGA.FNT"},
      {"\\WORK", "..", "D:\\"},
      {"\\", "..\\..\\A", "D:\\A"},
      {"\\X\\Y", "C:\\TMP\\..\\ETC", "C:\\ETC"},
  };
  for (const auto& c : cases) {
    // The assertion stops the loop on a failed directory change, since every later expansion
    // depends on the current directory.
    ASSERT_EQ(machine::dos::ChangeDirectory(c.current), 0) << c.current;
    EXPECT_EQ(ExpandPath(c.path), ShortText(c.expanded)) << c.path << " in " << c.current;
  }
  // At counts from 1, so this checks the drive letter of the expanded path.
  EXPECT_EQ(ExpandPath("C:").At(1), 'C') << "the current directory of drive C:";
}

TEST_F(DosServices, AbsoluteHostPathsExpandThroughTheDriveHoldingThem) {
  MakeFile("Inner/Data.cfg", "x");
  MakeFile("Outer.cfg", "y");
  const std::string root = root_.string();
  // root_ lies under drive D:, so the host path becomes a D: path, with "./" dropped and the name
  // upper-cased.
  EXPECT_EQ(ExpandPath(ShortText(root + "/Inner/./Data.cfg")), ShortText("D:\\INNER\\DATA.CFG"));
  EXPECT_TRUE(FileExists(ShortText(root + "/Inner/Data.cfg")));
  EXPECT_EQ(ExpandPath("/inner"), ShortText("D:\\INNER")) << "one slash: the current drive's root";

  // With C: over the inner directory and no drive for the rest, an outer path stays as
  // written and is not found.
  setenv("VPC_DRIVES", ("C=" + root + "/Inner").c_str(), 1);
  // After this call only C: is mapped, over Inner, so root_ itself and Outer.cfg lie on no drive.
  machine::dos::InitDrives();
  EXPECT_EQ(ExpandPath(ShortText(root + "/Inner/Data.cfg")), ShortText("C:\\DATA.CFG"));
  const ShortText outer(root + "/Outer.cfg");
  EXPECT_EQ(ExpandPath(outer), outer);
  EXPECT_FALSE(FileExists(outer));
  EXPECT_FALSE(DirExists(ShortText(root)));
  // MakeDirTree returns 3 and creates nothing on the host for a path outside every drive.
  EXPECT_EQ(MakeDirTree(ShortText(root + "/New/Dir")), 3);
  EXPECT_FALSE(std::filesystem::exists(root_ / "New"));
}

TEST(DosServicesText, AnAbsoluteHostPathIsNoOption) {
  // An argument is an option only when it starts with the switch character and holds no second
  // one. So "/W/" and "//server/share" read as paths, while "/" and "/V+" read as options.
  SwitchChar = '/';
  const struct {
    const char* argument;
    bool option;
  } cases[] = {
      {"/W", true},          {"/", true},           {"/V+", true},
      {"/home/me/app.cfg", false}, {"//server/share", false}, {"/W/", false},
      {"app.cfg", false},    {"C:\\APP.CFG", false}, {"-W", false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsOptionArgument(c.argument), c.option) << c.argument;
  // With '-' as the switch character, a leading '/' no longer marks an option.
  SwitchChar = '-';
  EXPECT_TRUE(IsOptionArgument("-W"));
  EXPECT_FALSE(IsOptionArgument("/W"));
  EXPECT_FALSE(IsOptionArgument("/home/me/app.cfg"));
  SwitchChar = '/';
}

TEST_F(DosServices, SlashHelpers) {
  EXPECT_EQ(StripTrailingSlash("C:\\"), ShortText("C:"));
  EXPECT_EQ(StripTrailingSlash(""), ShortText(""));
  EXPECT_EQ(AddSlash(""), ShortText("\\"));
  EXPECT_EQ(AddSlash("C:\\A"), ShortText("C:\\A\\"));
  EXPECT_EQ(AddSlash("C:\\A\\"), ShortText("C:\\A\\"));
  // DirOf drops the leading space, upper-cases, turns slashes into backslashes and keeps the
  // directory's trailing backslash. A bare name gives empty text.
  EXPECT_EQ(DirOf(" c:\\fonts\\vga.fnt"), ShortText("C:\\FONTS\\"));
  EXPECT_EQ(DirOf("VGA.FNT"), ShortText(""));
  EXPECT_EQ(DirOf("data/sub/*.txt"), ShortText("DATA\\SUB\\"));
  EXPECT_EQ(DirWithSlash("sub"), ShortText("D:\\SUB\\"));
}

TEST_F(DosServices, ExistenceTestsAndDirectoryTrees) {
  MakeFile("FONTS/VGA.FNT");
  EXPECT_TRUE(PathExists("fonts"));
  EXPECT_TRUE(PathExists("FONTS\\VGA.FNT"));
  EXPECT_TRUE(FileExists("FONTS\\VGA.FNT"));
  EXPECT_FALSE(FileExists("FONTS"));
  EXPECT_TRUE(DirExists("FONTS"));
  EXPECT_FALSE(DirExists("FONTS\\VGA.FNT"));
  EXPECT_FALSE(PathExists("NOTHING"));
  EXPECT_TRUE(DirExists("D:\\")) << "the root holds FONTS";

  // 0 means every missing level of A, B and C was created.
  EXPECT_EQ(MakeDirTree("A\\B\\C"), 0);
  EXPECT_TRUE(std::filesystem::is_directory(root_ / "A/B/C"));
  EXPECT_TRUE(DirExists("A\\B\\C")) << "an empty directory still holds '.'";
  // The walk stops at VGA.FNT, a file, and returns 5.
  EXPECT_EQ(MakeDirTree("FONTS\\VGA.FNT\\X"), 5) << "a file stands in the way";
}

TEST_F(DosServices, AnEmptyRootIsNotADirectory) {
  std::filesystem::create_directory(root_ / "EMPTY");
  // E: is mapped onto an empty host directory, so its root has nothing that DirExists can find.
  setenv("VPC_DRIVES", ("D=" + root_.string() + ";E=" + (root_ / "EMPTY").string()).c_str(), 1);
  machine::dos::InitDrives();
  EXPECT_FALSE(DirExists("E:\\"));
  EXPECT_EQ(MakeDirTree("E:\\NEW"), 0) << "the walk starts below the root";
  EXPECT_TRUE(DirExists("E:\\"));
}

TEST_F(DosServices, FindFirstAndFindNext) {
  MakeFile("B.TXT", "bb");
  MakeFile("A.TXT", "a");
  SearchRec rec;
  // A.TXT comes back first although B.TXT was made first, and Size holds its 1 byte.
  FindFirst("*.TXT", kAnyFile, rec);
  EXPECT_EQ(DosError, 0);
  EXPECT_EQ(rec.Name, ShortText("A.TXT"));
  EXPECT_EQ(rec.Size, 1u);
  FindNext(rec);
  EXPECT_EQ(rec.Name, ShortText("B.TXT"));
  FindNext(rec);
  // Once the files run out, FindNext sets 18 and clears Name.
  EXPECT_EQ(DosError, 18);
  EXPECT_EQ(rec.Name, ShortText(""));
  FindFirst("NODIR\\*.*", kAnyFile, rec);
  EXPECT_EQ(DosError, 18) << "every failure reads as no more files";
}

TEST_F(DosServices, DriveQueries) {
  setenv("VPC_DRIVES", ("D=" + root_.string() + ";F=" + root_.string() + ",cdrom").c_str(), 1);
  machine::dos::InitDrives();
  // Drives count from 1 = A:, so 4 is D: and 6 is F:, which the ",cdrom" suffix marks as a CD-ROM.
  EXPECT_EQ(CurrentDrive(), 4);
  // C: is valid though VPC_DRIVES does not list it, and a drive that is refused sets DosError to
  // 15.
  EXPECT_TRUE(DriveValid(3));
  EXPECT_EQ(DosError, 0);
  EXPECT_FALSE(DriveValid(2));
  EXPECT_EQ(DosError, 15);
  EXPECT_FALSE(DriveRemovable(4));
  EXPECT_EQ(DosError, 0);
  EXPECT_FALSE(DriveRemovable(26));
  EXPECT_EQ(DosError, 15);
  EXPECT_FALSE(DriveRemote(4));
  EXPECT_TRUE(DriveIsCDROM(6));
  EXPECT_FALSE(DriveIsCDROM(4));
}

TEST(DosServicesText, VersionsTimesAndTheEnvironment) {
  EXPECT_EQ(DosVersionText(4), ShortText("DOS 4.00"));
  // The major version is the low byte and the minor the high byte: 3 | 30 << 8 reads "DOS 3.30".
  EXPECT_EQ(DosVersionText(3 | 30 << 8), ShortText("DOS 3.30"));
  DateTime dt;
  // The date word holds years since 1980 in bits 9 and up, the month in bits 5-8 and the day in
  // bits 0-4. The time word holds the hour in bits 11 and up, the minute in bits 5-10 and seconds
  // halved in bits 0-4. So 46 gives 2026 and 29 gives 58 seconds.
  UnpackTime((46u << 9 | 12u << 5 | 31u) << 16 | (23u << 11 | 59u << 5 | 29u), dt);
  EXPECT_EQ(dt.Year, 2026);
  EXPECT_EQ(dt.Month, 12);
  EXPECT_EQ(dt.Day, 31);
  EXPECT_EQ(dt.Hour, 23);
  EXPECT_EQ(dt.Min, 59);
  EXPECT_EQ(dt.Sec, 58);

  // The environment block is read once, as DOS hands it over at start.
  EXPECT_EQ(GetEnv("SUITE_TEST_DATA").Empty(), std::getenv("SUITE_TEST_DATA") == nullptr);
  EXPECT_EQ(GetEnv("suite_test_data"), ShortText("")) << "names are case-sensitive";
  EXPECT_EQ(GetEnv("SUITE_TEST_DAT"), ShortText(""));
  EXPECT_EQ(EnvStr(0), ShortText(""));
  // EnvStr counts from 1, and index 0 or any index past EnvCount gives empty text.
  EXPECT_EQ(EnvStr(EnvCount() + 1), ShortText(""));
  EXPECT_FALSE(EnvStr(1).Empty());
}

TEST(DosServicesText, ProgramPathNamesTheProgram) {
  char name[] = "foundation_test";
  char* argv[] = {name, nullptr};
  // StartMachine takes the program name from argv[0]. ProgramFileName upper-cases it and adds
  // ".EXE", and ProgramDir starts with "C:\\" and ends with a backslash.
  machine::StartMachine(1, argv);
  EXPECT_EQ(ProgramFileName(), ShortText("FOUNDATION_TEST.EXE"));
  EXPECT_EQ(ProgramBaseName(), ShortText("FOUNDATION_TEST"));
  EXPECT_EQ(ProgramDir().Sub(1, 3), ShortText("C:\\"));
  EXPECT_EQ(ProgramDir().At(ProgramDir().Length()), '\\');
}

}  // namespace
}  // namespace suite_test
