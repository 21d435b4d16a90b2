/*
 * Exercises the DOS file layer over a temporary host directory that serves as drive D: path
 * resolution, handle reads, writes and seeks, the mapping of host failures to DOS codes,
 * replacement saves, attributes, packed times and the accounted heap. The tests call the layer's
 * free functions directly, and TempDriveTest supplies root_, MakeFile and ReadHostFile. A
 * replacement save runs in order: CreateReplacement, then WriteFile to its handle, then
 * CommitReplacement, which must write through devices, FIFOs and links, keep hard links, and
 * rewrite in place where the directory cannot be written. Cases that depend on privilege need root
 * or run in a forked child that drops to kNobody.
 */
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "accounted_heap.h"
#include "dos_drives.h"
#include "dos_files.h"
#include "program_runner.h"
#include "temp_drive.h"

namespace suite_test {
namespace {

using namespace velkore::machine;
using namespace velkore::machine::dos;
namespace fs = std::filesystem;

class DosFiles : public TempDriveTest {
 protected:
  // Opens the file for reading, reads at most 4096 bytes in one call, closes it, and trims the
  // buffer to the count actually read.
  std::string ReadAll(std::string_view path) {
    Handle handle = 0;
    EXPECT_EQ(OpenFile(path, kOpenRead, handle), kSuccess) << path;
    std::string bytes(4096, '\0');
    std::uint32_t done = 0;
    EXPECT_EQ(ReadFile(handle, bytes.data(), bytes.size(), done), kSuccess);
    EXPECT_EQ(CloseFile(handle), kSuccess);
    bytes.resize(done);
    return bytes;
  }
};

TEST_F(DosFiles, CurrentDriveAndDirectoryFollowTheHostWorkingDirectory) {
  // The temporary drive is current from the start, drive number 4 being D, and at its root the
  // current directory reads as an empty string.
  EXPECT_EQ(CurrentDrive(), 4);
  std::string directory;
  EXPECT_EQ(GetCurrentDirectory(0, directory), kSuccess);
  EXPECT_EQ(directory, "");

  MakeFile("Work/Fonts/x");
  // Mixed-case input resolves against the host names Work/Fonts, and the directory comes back in
  // upper case with backslashes.
  EXPECT_EQ(ChangeDirectory("work\\FONTS"), kSuccess);
  EXPECT_EQ(GetCurrentDirectory(4, directory), kSuccess);
  EXPECT_EQ(directory, "WORK\\FONTS");
  // X resolves to the existing lowercase x inside the current host directory.
  EXPECT_EQ(ResolvePath("X").host, (root_ / "Work/Fonts/x").string());
  // From WORK\FONTS the first two '..' reach the root and the third stays there, so Y lands
  // directly under root_.
  EXPECT_EQ(ResolvePath("..\\..\\..\\Y").host, (root_ / "Y").string()) << "'..' stops at the root";
  EXPECT_EQ(ChangeDirectory("NOWHERE"), kPathNotFound);
  // Drive 7 has no mapping, unlike 0 and 4 above, so it reports an invalid drive instead of a
  // directory.
  EXPECT_EQ(GetCurrentDirectory(7, directory), kInvalidDrive);
}

TEST_F(DosFiles, NamesResolveWithoutRegardToCaseAndExactSpellingWins) {
  // Both spellings of one DOS name exist side by side, and each exact spelling reaches its own
  // file; Only.Txt has no exact match, so any case finds it, with a drive letter, a leading
  // backslash or forward slashes.
  MakeFile("Fonts/vga.fnt", "lower");
  MakeFile("Fonts/VGA.FNT", "upper");
  MakeFile("Fonts/Only.Txt", "only");
  EXPECT_EQ(ReadAll("FONTS\\vga.fnt"), "lower");
  EXPECT_EQ(ReadAll("fonts/VGA.FNT"), "upper");
  EXPECT_EQ(ReadAll("D:\\FONTS\\ONLY.TXT"), "only");
  EXPECT_EQ(ReadAll("\\fonts\\only.txt"), "only");

  Handle handle = 0;
  // No host name matches New.Fnt, so the file is made with the spelling the program gave.
  ASSERT_EQ(CreateFile("FONTS\\New.Fnt", 0, handle), kSuccess);
  EXPECT_EQ(CloseFile(handle), kSuccess);
  EXPECT_TRUE(std::filesystem::exists(root_ / "Fonts/New.Fnt")) << "new names keep their spelling";
}

// A program's full name for a file in the current directory (the directory's DOS name and
// the file's) must reach the file the bare name does, even beside a directory whose name
// differs only in case and comes first in name order.
TEST_F(DosFiles, AFullPathThroughTheCurrentDirectoryNamesWhatTheBareNameDoes) {
  // Byte order puts "Work" ('W') before "wOrk" ('w'), so a lookup that took the first
  // case-insensitive match would land in the sibling.
  MakeFile("wOrk/a.txt", "current");
  MakeFile("Work/a.txt", "sibling");
  ASSERT_EQ(ChangeDirectory("wOrk"), kSuccess);
  std::string directory;
  EXPECT_EQ(GetCurrentDirectory(0, directory), kSuccess);
  EXPECT_EQ(directory, "WORK");
  EXPECT_EQ(ReadAll("A.TXT"), "current");
  EXPECT_EQ(ReadAll("D:\\WORK\\A.TXT"), "current");

  // A directory spelled exactly WORK now exists, and the exact match outranks the current
  // directory.
  MakeFile("WORK/a.txt", "exact");
  EXPECT_EQ(ReadAll("D:\\WORK\\A.TXT"), "exact") << "the exact spelling still wins";
}

TEST_F(DosFiles, HostFailuresBecomeDosCodes) {
  MakeFile("DIR/A.TXT");
  Handle handle = 0;
  // Each path and access mode is paired with the code its host failure must become: a missing file
  // versus a missing directory, a file used as a directory, an unknown drive letter, a directory
  // opened as a file, and an access mode of 3.
  const struct {
    const char* path;
    std::uint8_t mode;
    DosCode code;
  } cases[] = {
      {"DIR\\MISSING.TXT", kOpenRead, kFileNotFound},
      {"NODIR\\A.TXT", kOpenRead, kPathNotFound},
      {"DIR\\A.TXT\\B", kOpenRead, kPathNotFound},
      {"Q:\\A.TXT", kOpenRead, kPathNotFound},
      {"DIR", kOpenRead, kAccessDenied},
      {"DIR\\A.TXT", 3, kInvalidAccess},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(OpenFile(c.path, c.mode, handle), c.code) << c.path;
  }
  EXPECT_EQ(CreateFile("C:\\SYS\\NEWFILE", 0, handle), kAccessDenied) << "host refuses the create";
  // Handle 200 was never handed out.
  EXPECT_EQ(CloseFile(200), kInvalidHandle);
  // CreateNewFile, unlike CreateFile, refuses a name that already exists.
  EXPECT_EQ(CreateNewFile("DIR\\A.TXT", 0, handle), kFileExists);
}

TEST_F(DosFiles, ReadWriteSeekAndTruncate) {
  Handle handle = 0;
  // The first five DOS handles belong to the standard devices, so a new file's handle is 5 or
  // more.
  ASSERT_EQ(CreateFile("DATA.BIN", 0, handle), kSuccess);
  EXPECT_GE(handle, 5);
  std::uint32_t done = 0, position = 0;
  EXPECT_EQ(WriteFile(handle, "Hello, world", 12, done), kSuccess);
  EXPECT_EQ(done, 12u);
  // Twelve bytes written and 5 back from the end gives position 7, and truncating there keeps the
  // 7 bytes "Hello, ".
  EXPECT_EQ(SeekFile(handle, SeekOrigin::kEnd, -5, position), kSuccess);
  EXPECT_EQ(position, 7u);
  EXPECT_EQ(TruncateFile(handle), kSuccess);
  EXPECT_EQ(SeekFile(handle, SeekOrigin::kStart, 0, position), kSuccess);
  char buffer[32];
  EXPECT_EQ(ReadFile(handle, buffer, sizeof buffer, done), kSuccess);
  EXPECT_EQ(std::string(buffer, done), "Hello, ");
  EXPECT_EQ(CloseFile(handle), kSuccess);
  // After CloseFile the same number no longer names an open file.
  EXPECT_EQ(ReadFile(handle, buffer, 1, done), kInvalidHandle);

  ASSERT_EQ(OpenFile("DATA.BIN", kOpenRead, handle), kSuccess);
  // The access mode given at open decides what the handle allows, so a handle opened to read
  // refuses writes.
  EXPECT_EQ(WriteFile(handle, "x", 1, done), kAccessDenied) << "writing a file opened to read";
  EXPECT_EQ(CloseFile(handle), kSuccess);
}

TEST_F(DosFiles, FullDiskWritesFewerBytesWithoutAnError) {
  Handle handle = 0;
  // C:\DEV\FULL accepts no bytes, and a full disk is success with a short count; done starts at 99
  // to show that the call sets it to 0.
  ASSERT_EQ(OpenFile("C:\\DEV\\FULL", kOpenWrite, handle), kSuccess);
  std::uint32_t done = 99;
  EXPECT_EQ(WriteFile(handle, "abc", 3, done), kSuccess);
  EXPECT_EQ(done, 0u);
  EXPECT_EQ(CloseFile(handle), kSuccess);
}

// Writes `bytes` to a replacement of `path` and commits it: the first failing code.
DosCode WriteReplacing(std::string_view path, std::string_view bytes) {
  Handle handle = 0;
  // The write's own code is not checked, so the result is the create's code when that fails, and
  // otherwise the commit's.
  if (const DosCode code = CreateReplacement(path, handle); code != kSuccess) return code;
  std::uint32_t done = 0;
  WriteFile(handle, bytes.data(), static_cast<std::uint32_t>(bytes.size()), done);
  return CommitReplacement(handle);
}

TEST_F(DosFiles, ReplacingWritesThroughDevicesAndFifosInsteadOfReplacingThem) {
  // Two devices and a FIFO, each reached directly or through a link: a save to any of them must
  // deliver the bytes and leave the node a device, a FIFO or a link.
  ASSERT_EQ(mkfifo((root_ / "PIPE").c_str(), 0666), 0);
  std::filesystem::create_symlink("/dev/null", root_ / "NULL.LNK");
  std::filesystem::create_symlink(root_ / "PIPE", root_ / "PIPE.LNK");
  for (const char* name : {"C:\\DEV\\NULL", "NULL.LNK", "PIPE", "PIPE.LNK"}) {
    std::string received;
    std::thread reader;
    // Opening a FIFO to write blocks until a reader opens it, so a reader thread starts before the
    // save and collects everything until the writer closes.
    if (std::string_view(name).starts_with("PIPE")) {
      reader = std::thread([&] {
        std::ifstream in(root_ / "PIPE", std::ios::binary);
        received.assign(std::istreambuf_iterator<char>(in), {});
      });
    }
    EXPECT_EQ(WriteReplacing(name, "[S]\r\n"), kSuccess) << name;
    if (reader.joinable()) {
      reader.join();
      EXPECT_EQ(received, "[S]\r\n") << name << " takes the bytes";
    }
  }
  // Had the save renamed a regular file over any of these, the type checks below would fail.
  EXPECT_TRUE(std::filesystem::is_character_file("/dev/null"));
  EXPECT_TRUE(std::filesystem::is_fifo(root_ / "PIPE"));
  EXPECT_TRUE(std::filesystem::is_symlink(root_ / "NULL.LNK"));
  EXPECT_TRUE(std::filesystem::is_symlink(root_ / "PIPE.LNK"));
}

TEST_F(DosFiles, ReadOnlyFilesAreNeitherOpenedForWritingNorReplaced) {
  MakeFile("LOCKED.CFG", "old");
  // Mode 0444 removes write permission for everyone.
  std::filesystem::permissions(root_ / "LOCKED.CFG", std::filesystem::perms(0444));
  Handle handle = 0;
  // Neither a replacement save, a truncating create nor a read-write open may change the file, so
  // its content stays "old".
  EXPECT_EQ(WriteReplacing("LOCKED.CFG", "new"), kAccessDenied);
  EXPECT_EQ(CreateFile("LOCKED.CFG", 0, handle), kAccessDenied);
  EXPECT_EQ(OpenFile("LOCKED.CFG", kOpenReadWrite, handle), kAccessDenied);
  EXPECT_EQ(ReadHostFile("LOCKED.CFG"), "old");
  std::uint8_t attributes = 0;
  EXPECT_EQ(GetFileAttributes("LOCKED.CFG", attributes), kSuccess);
  // A file without write permission reports read-only beside archive.
  EXPECT_EQ(attributes, kAttrArchive | kAttrReadOnly);
  ASSERT_EQ(OpenFile("LOCKED.CFG", kOpenRead, handle), kSuccess) << "reading is allowed";
  EXPECT_EQ(CloseFile(handle), kSuccess);
}

TEST_F(DosFiles, ReplacingAHardLinkedFileKeepsTheLinks) {
  // The old content is longer than "new", so reading back exactly "new" shows that the old tail is
  // gone too.
  MakeFile("A.CFG", "a much longer old content");
  std::filesystem::create_hard_link(root_ / "A.CFG", root_ / "B.CFG");
  // The save keeps the inode, so B.CFG sees "new" and the link count stays 2; root_ holds only
  // these two names, and a leftover temporary file would show as a third entry.
  EXPECT_EQ(WriteReplacing("A.CFG", "new"), kSuccess);
  EXPECT_EQ(ReadHostFile("B.CFG"), "new");
  EXPECT_EQ(std::filesystem::hard_link_count(root_ / "A.CFG"), 2u);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(root_), {}), 2)
      << "no replacement is left beside them";
}

// A save through a link in SHARED, a sticky directory anyone may write, where another
// user could plant a link to a file of the saver's: the link is followed only when the
// saver (the superuser here) or the directory's owner made it, as the kernel's
// fs.protected_symlinks would have it, whatever that is set to.
TEST_F(DosFiles, ALinkInAStickyDirectoryAnyoneMayWriteIsFollowedOnlyWhenTheSaverOrItsOwnerMadeIt) {
  // chown and lchown to another user need root.
  if (geteuid() != 0) GTEST_SKIP() << "another user's links need the superuser";
  // Each case gives the mode of SHARED, its owner, the owner of the link planted in it (kNobody,
  // or root as the saver), whether the link names a directory and not the file, and whether the
  // save must follow it.
  const struct {
    const char* name;
    fs::perms directory_mode;
    uid_t directory_owner;
    uid_t link_owner;
    bool to_directory;  // the link names the directory the file is in, not the file
    bool followed;
  } cases[] = {
      {"another user's link", fs::perms(01777), 0, kNobody, false, false},
      {"another user's link to a directory", fs::perms(01777), 0, kNobody, true, false},
      {"the saver's own link", fs::perms(01777), kNobody, 0, false, true},
      {"the directory owner's link", fs::perms(01777), kNobody, kNobody, false, true},
      {"another user's link without the sticky bit", fs::perms(0777), 0, kNobody, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // MINE.CFG and SHARED are rebuilt on each round, so one case's save or link cannot carry into
    // the next.
    MakeFile("MINE.CFG", "mine");
    fs::remove_all(root_ / "SHARED");
    fs::create_directory(root_ / "SHARED");
    ASSERT_EQ(chown((root_ / "SHARED").c_str(), c.directory_owner, c.directory_owner), 0);
    fs::permissions(root_ / "SHARED", c.directory_mode);
    const fs::path link = root_ / "SHARED" / (c.to_directory ? "DIR" : "OUT.CFG");
    // A directory link targets root_ itself, so SHARED\DIR\MINE.CFG reaches MINE.CFG through it,
    // while a file link targets MINE.CFG directly.
    fs::create_symlink(c.to_directory ? root_ : root_ / "MINE.CFG", link);
    // lchown changes the owner of the link itself, not of its target.
    ASSERT_EQ(lchown(link.c_str(), c.link_owner, c.link_owner), 0);
    const char* saved = c.to_directory ? "SHARED\\DIR\\MINE.CFG" : "SHARED\\OUT.CFG";
    // A refused save returns access denied and leaves "mine", and a followed one writes "new"
    // through the link.
    EXPECT_EQ(WriteReplacing(saved, "new"), c.followed ? kSuccess : kAccessDenied);
    EXPECT_EQ(ReadHostFile("MINE.CFG"), c.followed ? "new" : "mine");
    EXPECT_TRUE(fs::is_symlink(link)) << "the link itself stays";
  }
}

// Runs `work` in a forked child, as a user without privileges when the test runs as
// root (who may write in any directory); the child's answer (0 to 255), -1 for none.
int InUnprivilegedChild(const std::function<int()>& work) {
  // In the child (fork returned 0) the group is dropped before the user, because without root
  // setgid would no longer succeed; if either fails the child exits with 255.
  const pid_t child = fork();
  if (child == 0) {
    if (geteuid() == 0 && (setgid(kNobody) != 0 || setuid(kNobody) != 0)) _exit(255);
    // _exit ends the child without running exit handlers or test teardown, and the work's result
    // reaches the parent as the 0 to 255 exit status.
    _exit(work());
  }
  int status = 0;
  waitpid(child, &status, 0);
  // A child killed by a signal has no exit status and gives -1.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Directories the unprivileged child meets: LOCKED it may not write (a file in it is
// then rewritten in place), LINKED it may; their files it may write.
class InPlaceReplacement : public DosFiles {
 protected:
  void SetUp() override {
    DosFiles::SetUp();
    // root_ gains execute for others so kNobody can pass through it, and LINKED gets every
    // permission so the child may create files there; LOCKED keeps its default mode until Lock
    // makes it 0555.
    fs::create_directory(root_ / "LOCKED");
    fs::create_directory(root_ / "LINKED");
    fs::permissions(root_, fs::perms::others_exec, fs::perm_options::add);
    fs::permissions(root_ / "LINKED", fs::perms::all);
  }
  void TearDown() override {
    // LOCKED is made writable again so that the base teardown can remove what is in it.
    fs::permissions(root_ / "LOCKED", fs::perms::owner_all, fs::perm_options::add);
    DosFiles::TearDown();
  }
  void MakeWritableFile(const std::string& relative, const std::string& bytes) {
    MakeFile(relative, bytes);
    // Mode 0666 lets the unprivileged child write the file although root created it.
    fs::permissions(root_ / relative, fs::perms(0666));
  }
  void Lock() { fs::permissions(root_ / "LOCKED", fs::perms(0555)); }
  // Names are sorted, so comparisons do not depend on the order in which the directory lists them.
  static std::vector<std::string> Entries(const fs::path& directory) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(directory)) {
      names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }
};

TEST_F(InPlaceReplacement, AFileInADirectoryTheProcessMayNotWriteIsRewrittenInPlace) {
  MakeWritableFile("LOCKED/A.CFG", "the old content, longer than the new");
  Lock();
  struct stat before {};
  // Inode, owner and mode are recorded to show that the save rewrote the same file and did not
  // move a new one into its place.
  ASSERT_EQ(stat((root_ / "LOCKED/A.CFG").c_str(), &before), 0);
  // The old content is longer than "new", so reading back exactly "new" also shows the file was
  // cut to the new length.
  EXPECT_EQ(InUnprivilegedChild([] { return WriteReplacing("LOCKED\\A.CFG", "new"); }), kSuccess);
  EXPECT_EQ(ReadHostFile("LOCKED/A.CFG"), "new");
  struct stat after {};
  ASSERT_EQ(stat((root_ / "LOCKED/A.CFG").c_str(), &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_EQ(after.st_uid, before.st_uid);
  EXPECT_EQ(after.st_mode, before.st_mode);
  // The directory still holds A.CFG alone.
  EXPECT_EQ(Entries(root_ / "LOCKED"), std::vector<std::string>{"A.CFG"});
  // Only a file that is there can be written in place.
  EXPECT_EQ(InUnprivilegedChild([] { return WriteReplacing("LOCKED\\NEW.CFG", "new"); }),
            kAccessDenied);
  EXPECT_EQ(Entries(root_ / "LOCKED"), std::vector<std::string>{"A.CFG"});
}

// `count` bytes of a pattern of `step`, so old and new content differ at every byte.
std::string Pattern(std::size_t count, int step) {
  std::string bytes(count, '\0');
  // Byte i is i * step + 1 kept to a char, so step 7 gives 1, 8, 15, 22 and so on.
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * step + 1);
  return bytes;
}

TEST_F(InPlaceReplacement, AnInPlaceWriteThatFailsLeavesTheOldBytes) {
  // The new content goes to the replacement whole (64 KiB or more is not gathered), then
  // a file size limit makes the disk full for the write in place: the old size is
  // reserved already and the copy breaks off half-way; a larger size is not reserved.
  constexpr std::size_t kNewSize = 100000;
  // 50000 is half the new size, so the copy in place stops part way for SAME.BIN, and GROWS.BIN
  // cannot grow from 1000 bytes beyond it.
  constexpr rlim_t kLimit = 50000;
  const struct {
    const char* file;  // in LINKED with a second link
    std::size_t old_size;
  } cases[] = {{"LOCKED/SAME.BIN", kNewSize},
               {"LOCKED/GROWS.BIN", 1000},
               {"LINKED/SAME.BIN", kNewSize},
               {"LINKED/GROWS.BIN", 1000}};
  for (const auto& c : cases) {
    MakeWritableFile(c.file, Pattern(c.old_size, 7));
    // Each LINKED file gets a second hard link with .LNK appended.
    if (std::string_view(c.file).starts_with("LINKED")) {
      fs::create_hard_link(root_ / c.file, root_ / (std::string(c.file) + ".LNK"));
    }
  }
  Lock();
  // The listings are taken after Lock and before any save, so a leftover replacement would show up
  // as an extra entry.
  const std::vector<std::string> locked = Entries(root_ / "LOCKED"),
                                 linked = Entries(root_ / "LINKED");
  const std::string replacement = Pattern(kNewSize, 13);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    // The child returns 1 when CreateReplacement fails, which is not kWriteFault; the limit object
    // is made only after the new bytes are written, so only the commit runs under it.
    const int code = InUnprivilegedChild([&] {
      Handle handle = 0;
      if (CreateReplacement(c.file, handle) != kSuccess) return 1;
      std::uint32_t done = 0;
      WriteFile(handle, replacement.data(), kNewSize, done);
      const DiskFullAfter full(kLimit);
      return int{CommitReplacement(handle)};
    });
    EXPECT_EQ(code, kWriteFault);
    // EXPECT_TRUE with == prints only the size on failure, not buffers of up to 100000 bytes.
    EXPECT_TRUE(ReadHostFile(c.file) == Pattern(c.old_size, 7))
        << ReadHostFile(c.file).size() << " bytes";
  }
  EXPECT_EQ(Entries(root_ / "LOCKED"), locked) << "no replacement is left";
  EXPECT_EQ(Entries(root_ / "LINKED"), linked) << "no replacement is left";
}

TEST_F(DosFiles, RenameDeleteAndDirectories) {
  MakeFile("A.TXT", "a");
  MakeFile("B.TXT", "b");
  // Renaming onto an existing file is refused and both files stay; the source name a.txt then
  // matches A.TXT regardless of case.
  EXPECT_EQ(RenameFile("A.TXT", "B.TXT"), kAccessDenied) << "rename never replaces a file";
  EXPECT_EQ(RenameFile("a.txt", "SUB.TXT"), kSuccess);
  EXPECT_EQ(ReadHostFile("SUB.TXT"), "a");
  EXPECT_EQ(RenameFile("MISSING", "X"), kFileNotFound);
  EXPECT_EQ(DeleteFile("SUB.TXT"), kSuccess);
  EXPECT_EQ(DeleteFile("SUB.TXT"), kFileNotFound);

  EXPECT_EQ(MakeDirectory("NEW"), kSuccess);
  // Making a directory that exists gives access denied, and one whose parent is missing gives path
  // not found.
  EXPECT_EQ(MakeDirectory("NEW"), kAccessDenied);
  EXPECT_EQ(MakeDirectory("NO\\SUCH"), kPathNotFound);
  // DeleteFile refuses a directory, and RemoveDirectory takes it, reporting path not found once it
  // is gone.
  EXPECT_EQ(DeleteFile("NEW"), kAccessDenied);
  EXPECT_EQ(RemoveDirectory("new"), kSuccess);
  EXPECT_EQ(RemoveDirectory("new"), kPathNotFound);
}

TEST_F(DosFiles, AttributesAndFileTimes) {
  MakeFile("A.TXT", "a");
  std::uint8_t attributes = 0;
  EXPECT_EQ(GetFileAttributes("A.TXT", attributes), kSuccess);
  // A plain file reports archive alone.
  EXPECT_EQ(attributes, kAttrArchive);
  EXPECT_EQ(SetFileAttributes("A.TXT", kAttrReadOnly | kAttrArchive), kSuccess);
  // Read-only clears the owner's write permission on the host, and dropping it again lets the
  // read-write open below succeed.
  EXPECT_EQ(std::filesystem::status(root_ / "A.TXT").permissions() &
                std::filesystem::perms::owner_write,
            std::filesystem::perms::none);
  EXPECT_EQ(SetFileAttributes("A.TXT", kAttrArchive), kSuccess);

  Handle handle = 0;
  ASSERT_EQ(OpenFile("A.TXT", kOpenReadWrite, handle), kSuccess);
  // DOS packing: the high word holds years since 1980 from bit 9, the month from bit 5 and the day
  // in bits 0-4; the low word holds hours from bit 11, minutes from bit 5 and seconds halved in
  // bits 0-4, so 44 gives 2024 and 29 gives 58 seconds.
  const std::uint32_t packed = (44u << 9 | 6u << 5 | 15u) << 16 | (13u << 11 | 45u << 5 | 29u);
  EXPECT_EQ(SetFileTime(handle, packed), kSuccess);
  std::uint32_t read_back = 0;
  EXPECT_EQ(GetFileTime(handle, read_back), kSuccess);
  EXPECT_EQ(read_back, packed) << "15 June 2024, 13:45:58";
  EXPECT_EQ(CloseFile(handle), kSuccess);
}

TEST(DosTime, PackedTimesKeepSecondsInStepsOfTwoAndStartIn1980) {
  const std::uint32_t packed = (10u << 9 | 1u << 5 | 2u) << 16 | (3u << 11 | 4u << 5 | 29u);
  // packed is 2 January 1990, 03:04:58, and one second more makes 59, which packs back to 29, that
  // is 58 seconds.
  EXPECT_EQ(PackDosTime(UnpackDosTime(packed) + 1), packed) << "an odd second rounds down";
  // Time 0 packs to the first DOS date, day 1 of month 1 of 1980, with a time word of zero.
  EXPECT_EQ(PackDosTime(0), (1u << 5 | 1u) << 16) << "1970 is before DOS time begins";
}

TEST(AccountedHeap, RefusesWhatTheBudgetCannotHold) {
  // InitHeap takes its 600 KiB budget from VPC_HEAP_KB, and the variable is unset at once so that
  // later tests do not see it.
  setenv("VPC_HEAP_KB", "600", 1);
  InitHeap();
  unsetenv("VPC_HEAP_KB");
  EXPECT_EQ(HeapFreeBytes(), 600u * 1024);
  void* block = HeapAllocate(500 * 1024);
  ASSERT_NE(block, nullptr);
  // With 500 of the 600 KiB taken, the largest block left is 100 KiB, so one byte more is refused.
  EXPECT_EQ(HeapLargestBlock(), 100u * 1024);
  EXPECT_EQ(HeapAllocate(100 * 1024 + 1), nullptr);
  HeapFree(block);
  EXPECT_EQ(HeapFreeBytes(), 600u * 1024);
  // Initialising again with the variable gone keeps later tests from inheriting this small heap.
  InitHeap();
}

}  // namespace
}  // namespace suite_test
