// The directory list over real directories: the rows and their order, filters, the
// columns' texts and colours, sizes past 32 bits, and hostile trees (unreadable,
// looping, vanishing, too many or too long names) listed or left out, never cut into
// the name of another file.
#include "dir_list.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include "dos_drives.h"
#include "dos_files.h"
#include "dos_services.h"
#include "drive_fixture.h"

namespace {

using namespace velkore;
using namespace window_test;
namespace fs = std::filesystem;

// The child process in the unreadable-directory test drops to this user id; 65534 is the usual id
// of the nobody account on Linux.
constexpr uid_t kNobody = 65534;

// Packs a DOS date and time: years since 1980 from bit 25, the month from bit 21, the day from bit
// 16, the hour from bit 11 and the minute from bit 5. The low five bits, seconds in twos, stay 0.
std::uint32_t Packed(int year, int month, int day, int hour, int minute) {
  return static_cast<std::uint32_t>((year - 1980) << 25 | month << 21 | day << 16 | hour << 11 |
                                    minute << 5);
}

class DirListTest : public DriveWindowTest {
 protected:
  void SetUp() override {
    DriveWindowTest::SetUp();
    // The application owns the list, which is 60 columns by 20 rows.
    list = new TDirList(application, "DIRECTORY");
    list->SetDesignBounds(Rect(1, 1, 60, 20));
  }
  // Intermediate directories are created as needed, so "WORK/SUB" also makes WORK.
  void MakeDir(const std::string& relative) { fs::create_directories(drive.root / relative); }
  // A file of `size` bytes that takes no room on the disk.
  void MakeSparse(const std::string& relative, std::uintmax_t size) {
    // resize_file extends the empty file and leaves the gap as a hole, so even 5 GiB needs no
    // written data.
    drive.MakeFile(relative);
    fs::resize_file(drive.root / relative, size);
  }
  void SetTime(const std::string& relative, std::uint32_t packed) {
    // Access time is left alone. The modification time comes from the unpacked DOS time, and
    // AT_SYMLINK_NOFOLLOW stamps a link itself rather than its target.
    const struct timespec times[2] = {{0, UTIME_OMIT}, {machine::dos::UnpackDosTime(packed), 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, (drive.root / relative).c_str(), times, AT_SYMLINK_NOFOLLOW), 0);
  }
  // The six columns of the file dialogs.
  void UseColumns() {
    list->SetColumns(6);
    // Column 0 is given width 0 here; the test later expects it to take the rest of the width, 60
    // - 1 - 40 = 19.
    const std::int16_t widths[] = {0, 13, 4, 8, 6, 9};
    for (int i = 0; i < 6; ++i) list->Columns[i].Width = widths[i];
  }
  const TDirItem& Row(const std::string& name) {
    // A linear search by name. On a miss it records a failure but still returns the first row so
    // the test can go on.
    for (TListItem* item = list->Items.First; item != nullptr; item = item->Next)
      if (item->NameView() == name) return static_cast<const TDirItem&>(*item);
    ADD_FAILURE() << "no row " << name;
    return static_cast<const TDirItem&>(*list->Items.First);
  }
  TDirList* list = nullptr;
};

TEST_F(DirListTest, ARootHasNoParentRowAndASubdirectoryListsItFirst) {
  drive.MakeFile("WORK/B.TXT");
  MakeDir("WORK/SUB");
  list->ReadDirectory("D:\\");
  // A drive root gets no ".." row. Inside WORK, ".." comes first, then directories, then files,
  // and the directory path gains a trailing backslash.
  EXPECT_EQ(Names(list->Items), (std::vector<std::string>{"WORK"}));
  EXPECT_EQ(std::string(list->GetDirectory().View()), "D:\\");
  list->ReadDirectory("D:\\WORK");
  EXPECT_EQ(Names(list->Items), (std::vector<std::string>{"..", "SUB", "B.TXT"}));
  EXPECT_EQ(std::string(list->GetDirectory().View()), "D:\\WORK\\");
}

TEST_F(DirListTest, NamesComeInByteOrderWithHiddenFilesInLowerCase) {
  for (const char* name : {"b.txt", "A.TXT", "1.TXT", ".Secret.TXT", ".Twin", ".twin"})
    drive.MakeFile(name);
  MakeDir("Zdir");
  MakeDir("adir");
  list->ReadDirectory("D:\\");
  // ".Twin" keeps its spelling: in lower case it would open ".twin".
  EXPECT_EQ(Names(list->Items), (std::vector<std::string>{"Zdir", "adir", ".Twin", ".secret.txt",
                                                          ".twin", "1.TXT", "A.TXT", "b.txt"}));
  EXPECT_EQ(Row(".secret.txt").Attr, kHiddenAttr | kArchiveAttr);
}

TEST_F(DirListTest, EachPatternOfTheFilterAddsItsOwnGroupAfterTheDirectories) {
  for (const char* name : {"B.FNT", "A.TXT", "A.FNT", "C.TXT", "D.BIN"}) drive.MakeFile(name);
  MakeDir("DIR");
  struct Case {
    const char* filter;
    std::vector<std::string> names;
  } const cases[] = {
      {"Fonts (*.FNT;*.TXT)", {"DIR", "A.FNT", "B.FNT", "A.TXT", "C.TXT"}},
      {"Twice (*.FNT;A.*)", {"DIR", "A.FNT", "B.FNT", "A.FNT", "A.TXT"}},
      {"All Files (*.*)", {"DIR", "A.FNT", "A.TXT", "B.FNT", "C.TXT", "D.BIN"}},
      {"No parentheses", {"DIR"}},
      {"Unclosed (*.TXT", {"DIR"}},
      {"", {"DIR"}},
      {"Nothing matches (*.XYZ)", {"DIR"}},
  };
  list->ReadDirectory("D:\\");
  for (const Case& c : cases) {
    list->SetFilter(c.filter);
    EXPECT_EQ(Names(list->Items), c.names) << c.filter;
  }
}

TEST_F(DirListTest, SettingTheSameFilterDoesNotReadTheDirectoryAgain) {
  list->ReadDirectory("D:\\");
  drive.MakeFile("NEW.TXT");
  // Setting the filter it already has leaves the rows as first read, so NEW.TXT appears only once
  // a different filter forces a fresh read.
  list->SetFilter(list->Filter);
  EXPECT_TRUE(Names(list->Items).empty());
  list->SetFilter("Texts (*.TXT)");
  EXPECT_EQ(Names(list->Items), (std::vector<std::string>{"NEW.TXT"}));
}

TEST_F(DirListTest, AMissingDirectoryListsNothingButBecomesTheCurrentPath) {
  // A missing directory gives no rows, not even "..", yet it still becomes the current path with
  // its trailing backslash.
  list->ReadDirectory("D:\\NOPE");
  EXPECT_EQ(list->Items.Count, 0);
  EXPECT_EQ(std::string(list->GetDirectory().View()), "D:\\NOPE\\");
}

TEST_F(DirListTest, ColumnsShowDirectoryTextsAndTheFilesSizeAttributesDateTimeAndWhen) {
  MakeDir("WORK/SUB");
  MakeSparse("WORK/OLD.FNT", 1234567);
  SetTime("WORK/OLD.FNT", Packed(1994, 3, 7, 15, 7));
  drive.MakeFile("WORK/NEW.FNT", "x");
  UseColumns();
  list->ReadDirectory("D:\\WORK");
  // The fixed widths add up to 40, so column 0 gets 60 - 1 - 40 = 19.
  EXPECT_EQ(list->Columns[0].Width, 60 - 1 - (13 + 4 + 8 + 6 + 9));
  EXPECT_EQ(Names(Row("..")), (std::vector<std::string>{"<PARENT>"}));
  EXPECT_EQ(Names(Row("SUB")), (std::vector<std::string>{"<SUBDIR>"}));
  // The file's columns show size with thousands separators, attribute letters, date, 12-hour time,
  // and the last column, which shows the date for a day other than today.
  EXPECT_EQ(Names(Row("OLD.FNT")),
            (std::vector<std::string>{"1,234,567", ".a..", " 3/07/94", " 3:07p", " 3/07/94"}));
  const std::vector<std::string> today = Names(Row("NEW.FNT"));
  ASSERT_EQ(today.size(), 5u);
  EXPECT_EQ(today[0], "1");
  EXPECT_EQ(today[4], today[3]);  // the time, for a file of today
  // Without columns a directory row has no texts after its name.
  list->SetColumns(0);
  list->ReadDirectory("D:\\WORK");
  EXPECT_TRUE(Names(Row("SUB")).empty());
  EXPECT_EQ(Names(Row("OLD.FNT")).size(), 5u);
}

TEST_F(DirListTest, DatesAndTimesFollowTheApplicationsFormats) {
  struct Case {
    std::uint32_t time;
    const char* date;
    const char* clock;
  } const cases[] = {
      {Packed(1994, 3, 7, 15, 7), " 3/07/94", " 3:07p"},
      {Packed(2026, 12, 13, 0, 5), "12/13/26", "12:05a"},  // 0 o'clock is 12 in the morning
      {Packed(2001, 1, 1, 12, 5), " 1/01/01", "12:05p"},   // 12 o'clock is afternoon
      {Packed(1980, 1, 1, 23, 59), " 1/01/80", "11:59p"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(std::string(list->FormatDate(c.time).View()), c.date);
    EXPECT_EQ(std::string(list->FormatTime(c.time).View()), c.clock);
  }
  application->FileTimeFormat = "0[Z2],2[Z2],3[Z2];%0.%1.%2";
  // The low bits hold seconds in twos, so | 2 means 4 seconds. This format prints zero-padded
  // hour, minute and second: "09.07.04".
  EXPECT_EQ(std::string(list->FormatTime(Packed(1994, 3, 7, 9, 7) | 2).View()), "09.07.04");
  std::uint16_t year, month, day, weekday;
  GetDate(year, month, day, weekday);
  const std::uint32_t today = Packed(year, month, day, 9, 7);
  // A time from today is shown in the time format (with 0 seconds here), and any other day is
  // shown as a date.
  EXPECT_EQ(std::string(list->FormatWhen(today).View()), "09.07.00");
  EXPECT_EQ(std::string(list->FormatWhen(Packed(1994, 3, 7, 9, 7)).View()), " 3/07/94");
}

TEST_F(DirListTest, SizesOfTwoGibibytesAndMoreShowTheirTrueValue) {
  struct Case {
    const char* name;
    std::uintmax_t size;
    const char* shown;
  } const cases[] = {
      {"LAST32.BIN", 2147483647u, "2,147,483,647"},
      {"TWO.BIN", 2147483648u, "2,147,483,648"},
      {"THREE.BIN", 3221225472u, "3,221,225,472"},
      {"FIVE.BIN", 5368709120u, "5,368,709,120"},  // past 32 bits
  };
  for (const Case& c : cases) MakeSparse(c.name, c.size);
  list->ReadDirectory("D:\\");
  for (const Case& c : cases) EXPECT_EQ(Names(Row(c.name))[0], c.shown) << c.name;
}

TEST_F(DirListTest, TheLaterAttributeTestPicksTheColourSet) {
  struct Case {
    std::uint8_t attr;
    AttrColorSet set;
  } const cases[] = {
      {0, kSetNormal},
      {kArchiveAttr, kSetArchive},
      {kArchiveAttr | kReadOnlyAttr, kSetReadOnly},
      {kReadOnlyAttr | kSystemAttr, kSetSystem},
      {kReadOnlyAttr | kHiddenAttr, kSetHidden},
      {kHiddenAttr | kDirectoryAttr, kSetDirectory},
  };
  for (const Case& c : cases) EXPECT_EQ(AttrColorSetOf(c.attr), c.set) << int(c.attr);
  // The letters are r, a, s, h in that order, with '.' for a clear bit; the directory bit adds no
  // letter.
  EXPECT_EQ(std::string(AttrText(kArchiveAttr).View()), ".a..");
  EXPECT_EQ(std::string(AttrText(kReadOnlyAttr | kArchiveAttr | kSystemAttr | kHiddenAttr).View()),
            "rash");
  EXPECT_EQ(std::string(AttrText(kDirectoryAttr).View()), "....");
}

TEST_F(DirListTest, EachSetTakesItsForegroundAndDirectoriesKeepTheListsBars) {
  TextAttr = 0x1E;
  auto* blue = new TDirList(application, "BLUE");
  const std::uint16_t foregrounds[] = {7, 13, 15, 12, 8, 11};
  for (int set = 0; set < kAttrColorSets; ++set) {
    // With TextAttr 0x1E the background is 1, so each set's normal colour is 0x10 plus its
    // foreground. Disabled always copies the list's own item colour.
    EXPECT_EQ(blue->AttrColors[set][kColorNormal], 0x10 | foregrounds[set]) << set;
    EXPECT_EQ(blue->AttrColors[set][kColorDisabled], blue->ItemColors[kColorDisabled]) << set;
  }
  // Read-only (13) gets its own bars: hover on its colour (three bits of it while the
  // display blinks), selected and pressed on 5.
  EXPECT_EQ(blue->AttrColors[kSetReadOnly][kColorHover], 0x50);
  EXPECT_EQ(blue->AttrColors[kSetReadOnly][kRowColorSelected], 0x5D);
  EXPECT_EQ(blue->AttrColors[kSetReadOnly][kColorPressed], 0x59);
  for (int slot : {int{kColorHover}, int{kColorPressed}, kRowColorSelected})
    EXPECT_EQ(blue->AttrColors[kSetDirectory][slot], blue->ItemColors[slot]) << slot;

  TDirItem hidden_read_only("X", kHiddenAttr | kReadOnlyAttr);
  // Hidden plus read-only picks the hidden set, because hidden is tested later.
  EXPECT_EQ(blue->GetItemColor(&hidden_read_only, 3, kRowSelected),
            blue->AttrColors[kSetHidden][kRowColorSelected]);
}

TEST_F(DirListTest, AThemeGivesTheSetsOfAListWithColumns) {
  UseColumns();
  TConfigFile theme("THEME");
  FillSection(theme, "APP.DIRECTORY",
              {{"COLORS.HIDDEN", "$01,$02,$03,$04,$05"}, {"COLORS.DIRECTORY", "$0B"}});
  application->ApplyTheme(theme);
  const std::uint16_t hidden[5] = {1, 2, 3, 4, 5};
  // Five values under COLORS.HIDDEN fill all five slots of that set, and a single value sets only
  // the directory set's normal colour.
  for (int slot = 0; slot < 5; ++slot) EXPECT_EQ(list->AttrColors[kSetHidden][slot], hidden[slot]);
  EXPECT_EQ(list->AttrColors[kSetDirectory][kColorNormal], 0x0B);
}

TEST_F(DirListTest, ALanguageFileRenamesTheDirectoryTextsOfAListWithColumns) {
  TConfigFile language("LANGUAGE");
  FillSection(language, "STRINGS",
              {{"APP.DIRECTORY.PARENT", "<UP>"},
               {"APP.DIRECTORY.SUBDIR", "<DIR>"},
               {"APP.DIRECTORY.MORE", "0;%0 mehr"}});
  application->ApplyLanguage(language);
  // The parent and subdir texts are taken from a language file only when the list has columns; the
  // MORE text is taken either way.
  EXPECT_EQ(std::string(list->ParentText.View()), "<PARENT>");  // no columns: no such texts
  EXPECT_EQ(std::string(list->MoreText.View()), "0;%0 mehr");
  UseColumns();
  application->ApplyLanguage(language);
  EXPECT_EQ(std::string(list->ParentText.View()), "<UP>");
  EXPECT_EQ(std::string(list->SubdirText.View()), "<DIR>");
}

// --- Hostile trees -----------------------------------------------------------------

// The superuser reads any directory, so the listing runs in a child process that has
// given up its rights.
TEST_F(DirListTest, AnUnreadableDirectoryListsNothingOfItsInside) {
  drive.MakeFile("LOCKED/INSIDE.TXT");
  // LOCKED loses every permission, while the drive root gains others' read and search, so the
  // dropped user can reach LOCKED but not read inside it.
  fs::permissions(drive.root / "LOCKED", fs::perms::none);
  fs::permissions(drive.root, fs::perms::others_read | fs::perms::others_exec,
                  fs::perm_options::add);
  const pid_t child = fork();
  if (child == 0) {
    // Exit code 2 means the child could not drop its rights, 1 means rows were listed, and 0 means
    // the check passed.
    if (geteuid() == 0 && setuid(kNobody) != 0) _exit(2);
    list->ReadDirectory("D:\\LOCKED");
    // Not even its "..": the host refuses to look through the directory for it.
    _exit(list->Items.Count == 0 ? 0 : 1);
  }
  int status = -1;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  // Permissions are restored before any assertion that could return early, so the tree can still
  // be removed afterwards.
  fs::permissions(drive.root / "LOCKED", fs::perms::owner_all);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST_F(DirListTest, ALinkToItselfIsAnEntryAndADirectoryLoopEndsWhereThePathIsFull) {
  fs::create_symlink("SELF", drive.root / "SELF");
  fs::create_directory_symlink(".", drive.root / "UP");
  list->ReadDirectory("D:\\");
  // UP points to "." and is a directory, so it sorts before SELF. SELF is a link to itself with no
  // target and is listed with the system bit.
  EXPECT_EQ(Names(list->Items), (std::vector<std::string>{"UP", "SELF"}));
  EXPECT_EQ(Row("SELF").Attr & kSystemAttr, kSystemAttr);
  // Walking into UP again and again ends: the host gives up after 40 links, and the
  // row would disappear once its path did not fit.
  ShortText path("D:\\");
  int depth = 0;
  for (; depth < 100; ++depth) {
    list->ReadDirectory(path);
    const std::vector<std::string> names = Names(list->Items);
    if (std::find(names.begin(), names.end(), "UP") == names.end()) break;
    // Each step adds three characters ("UP\"), so a 255-character path allows at most (255 - 3) /
    // 3 = 84 steps.
    path.Append("UP\\");
  }
  EXPECT_LE(depth, (255 - 3) / 3);
  EXPECT_TRUE(list->Items.Count == 0 ||
              Names(list->Items) == (std::vector<std::string>{"..", "SELF"}));
}

TEST_F(DirListTest, NamesWithControlCharactersOrInvalidUtf8OpenTheirOwnFile) {
  struct Case {
    std::string host;
    std::string listed;
  } const cases[] = {
      {"a\x01"
       "b.txt",
       "a\xAE"
       "0001\xAF"
       "b.txt"},
      {"\xE9t\xE9.txt",
       "\xAE"
       "E9\xAFt\xAE"
       "E9\xAF.txt"},
      {"caf\xC3\xA9.txt", "caf\x82.txt"},
      {"tab\there",
       "tab\xAE"
       "0009\xAFhere"},
  };
  for (const Case& c : cases) drive.MakeFile(c.host, c.host);
  list->ReadDirectory("D:\\");
  for (const Case& c : cases) {
    Row(c.listed);
    ShortText path("D:\\");
    path.Append(c.listed);
    const machine::dos::HostPath opened = machine::dos::ResolvePath(path.View());
    EXPECT_EQ(fs::path(opened.host), drive.root / c.host) << c.listed;
  }
}

TEST_F(DirListTest, NamesThatWouldNotFitAPathAreLeftOutAndCounted) {
  // "D:\" plus 252 characters is 255, which fits. 255 characters comes to 258, and 100 escaped
  // bytes come to 600, so both are counted in one note row.
  const std::string fits(252, 'F');        // "D:\" and 252 characters: 255
  const std::string too_long(255, 'L');    // the longest a host name can be
  const std::string escaped(100, '\x01');  // 600 characters in code page 437
  for (const std::string& name : {fits, too_long, escaped}) drive.MakeFile(name);
  list->ReadDirectory("D:\\");
  EXPECT_EQ(Names(list->Items), (std::vector<std::string>{fits, "<2 entries not listed>"}));
  const auto& note = static_cast<const TDirItem&>(*list->Items.Last);
  EXPECT_TRUE(note.Note);
  EXPECT_FALSE(Row(fits).Note);
  // A directory's path needs room for its "\" too: "D:\", 120, "\" and 130 make 254.
  const std::string outer(120, 'O');
  MakeDir(outer + "/" + std::string(130, 'D'));
  MakeDir(outer + "/" + std::string(131, 'E'));
  drive.MakeFile(outer + "/" + std::string(131, 'f'));
  list->ReadDirectory(ShortText("D:\\" + outer));
  EXPECT_EQ(Names(list->Items),
            (std::vector<std::string>{"..", std::string(130, 'D'), std::string(131, 'f'),
                                      "<1 entries not listed>"}));
}

TEST_F(DirListTest, MoreEntriesThanAListCountsFillItAndTheLastRowSaysHowManyAreLeft) {
  const int files = 65540;
  MakeDir("MANY");
  for (int i = 0; i < files; ++i) {
    const int fd =
        open((drive.root / "MANY" / std::to_string(100000 + i)).c_str(), O_CREAT | O_WRONLY, 0644);
    ASSERT_GE(fd, 0);
    close(fd);
  }
  list->ReadDirectory("D:\\MANY");
  // A list holds at most 65,535 rows: "..", 65,533 files (numbered 100000 up to 100000 + 65532)
  // and the note row.
  ASSERT_EQ(list->Items.Count, 65535);
  EXPECT_EQ(std::string(list->Items.First->NameView()), "..");
  EXPECT_EQ(std::string(list->Items.Last->Prev->NameView()), std::to_string(100000 + 65532));
  // ".." and 65,540 files: 65,534 listed, 7 left out.
  EXPECT_EQ(std::string(list->Items.Last->NameView()), "<7 entries not listed>");
  list->SelectLast();
  // SelectedIndex counts from 0, so the last of 65,535 rows is 65534.
  EXPECT_EQ(list->SelectedIndex, 65534);
}

TEST_F(DirListTest, ADirectoryEmptiedAndRemovedWhileItIsListedNeverBreaksTheList) {
  const int files = 3000;
  for (int i = 0; i < files; ++i) drive.MakeFile("GOING/" + std::to_string(i));
  // Another thread deletes the files and then the directory while the list reads it. Each read
  // must end with at most the 3,000 files plus "..".
  std::thread remover([root = drive.root] {
    for (int i = 0; i < files; ++i) fs::remove(root / "GOING" / std::to_string(i));
    fs::remove(root / "GOING");
  });
  for (int read = 0; read < 20; ++read) {
    list->ReadDirectory("D:\\GOING");
    EXPECT_LE(list->Items.Count, files + 1);
  }
  remover.join();
  // After the removal, the directory is missing and lists nothing.
  list->ReadDirectory("D:\\GOING");
  EXPECT_EQ(list->Items.Count, 0);
}

}  // namespace
