/*
 * Tests a resource block kept at the end of a host file: opening it, walking and finding its
 * entries, importing, exporting and removing files, and refusing damaged, huge or hostile input
 * with a status. `ResourceBlock::Open` builds a `TResourceFile` with its write options and opens
 * the block, and `List` walks the entries into comparable strings. `FillingFile` and
 * `WithFileSizeLimit` stand in for a disk that fills, and `MakeSparseFile` makes multi-gigabyte
 * files cheaply. Layouts are checked byte by byte with the fixtures' `Le16`, `Le32`, `FileEntry`,
 * `WithBlock` and `Trailer`.
 */
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "block_fixtures.h"
#include "resource_file.h"
#include "temp_drive.h"

namespace suite_test {
namespace {

using namespace velkore;

// Records nothing and answers true to every call.
const ResourceProgress kQuiet = [](const ShortText&, int, std::uint32_t) { return true; };

// A file that cannot grow past `limit` bytes, like a disk that fills up.
class FillingFile : public TFile {
 public:
  explicit FillingFile(std::int32_t limit) : limit_(limit) {}
  ~FillingFile() override { TearDown(); }
  // The room left is the limit minus the current position, never below 0, and only that many bytes
  // are passed on, so `done` falls short of `count`: with a limit of 100 at position 90, a 30-byte
  // write writes 10.
  void BlockWrite(const void* buffer, std::uint32_t count, std::uint32_t& done) override {
    const std::int32_t room = std::max(0, limit_ - Position());
    TFile::BlockWrite(buffer, std::min(count, static_cast<std::uint32_t>(room)), done);
  }

 private:
  std::int32_t limit_;
};

// Runs `work` in a forked child whose files cannot grow past `limit` bytes, as on a
// nearly full disk; the child's answer (0 to 255).
int WithFileSizeLimit(rlim_t limit, const std::function<int()>& work) {
  // The size limit is set per process, so it is set only in the child and never reaches the test
  // runner.
  const pid_t child = fork();
  if (child == 0) {
    // With SIGXFSZ ignored, a write past the limit fails with an error that the code under test
    // sees, instead of killing the child.
    signal(SIGXFSZ, SIG_IGN);
    const struct rlimit small = {limit, limit};
    setrlimit(RLIMIT_FSIZE, &small);
    // The exit code keeps only the low 8 bits of the answer.
    _exit(work());
  }
  int status = 0;
  waitpid(child, &status, 0);
  // A child that did not exit normally, such as one killed by a signal, gives -1, which no real
  // answer can be.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Makes a sparse host file of `size` bytes ending in `tail`: huge, yet quick and taking
// no room on the disk.
void MakeSparseFile(const std::filesystem::path& path, std::uintmax_t size, const std::string& tail = "") {
  { std::ofstream create(path, std::ios::binary); }
  // Resizing the empty file leaves a hole up to the tail's offset, so `size` must be at least the
  // tail's length.
  std::filesystem::resize_file(path, size - tail.size());
  std::ofstream(path, std::ios::binary | std::ios::app) << tail;
}

class ResourceBlock : public TempDriveTest {
 protected:
  // A container for `name` with write access as the options give it.
  std::unique_ptr<TResourceFile> Open(const std::string& name, bool read_only, bool no_append,
                                      TAbstractFile* file = new TFile()) {
    auto container = std::make_unique<TResourceFile>(ShortText(name), file);
    container->ReadOnly = read_only;
    container->NoAppend = no_append;
    container->OpenBlock();
    return container;
  }

  // "NAME/size" of every file entry, "kind K" of others, and the final status of the walk.
  std::vector<std::string> List(TResourceFile& container) {
    std::vector<std::string> listed;
    ResourceEntry entry;
    // An empty pattern starts the walk at the first entry, and `NextEntry` goes on until it
    // returns false.
    for (bool found = container.FirstEntry("", entry); found; found = container.NextEntry(entry)) {
      // Only a file entry has a name and a data size.
      listed.push_back(entry.Kind == 1 ? std::string(entry.Name.View()) + "/" +
                                             std::to_string(entry.DataSize)
                                       : "kind " + std::to_string(entry.Kind));
    }
    // In these tests a walk that reaches the end gives 18, and a damaged block gives 13.
    listed.push_back("status " + std::to_string(container.GetStatus()));
    return listed;
  }
};

TEST_F(ResourceBlock, AddingAFileLaysOutEntryAndTrailerExactly) {
  MakeFile("HOST.EXE", std::string(5000, 'h'));
  MakeFile("A.TXT", std::string(1000, 'a'));
  auto container = Open("HOST.EXE", false, false);
  ASSERT_EQ(container->GetStatus(), 0);
  // The block starts right after the 5000 host bytes.
  EXPECT_EQ(container->Start, 5000);
  ASSERT_TRUE(container->ImportFiles("", "A.TXT", kQuiet));
  ASSERT_TRUE(container->CloseBlock());

  const std::string file = ReadHostFile("HOST.EXE");
  // 6042 = 5000 host bytes + a 1022-byte entry + a 20-byte trailer.
  ASSERT_EQ(file.size(), 6042u);
  EXPECT_EQ(file.substr(0, 5000), std::string(5000, 'h'));
  EXPECT_EQ(file.substr(5000, 2), Le16(1));
  // 1022 = 17 + 5 name characters + 1000 data bytes. The 17 covers the kind, the length, the nine
  // bytes from 5006 (an attribute byte and two 32-bit fields, as in the entry built by hand below)
  // and the name's length byte and NUL.
  EXPECT_EQ(file.substr(5002, 4), Le32(1022)) << "Length";
  EXPECT_EQ(file.substr(5015, 7), std::string("\x05" "A.TXT\0", 7));
  EXPECT_EQ(file.substr(5022, 1000), std::string(1000, 'a'));
  // The 20-byte trailer is built from the block start, 5000, and the file size, 6042.
  EXPECT_EQ(file.substr(6022), Trailer(5000, 6042));
}

TEST_F(ResourceBlock, FilesWithoutABlock) {
  MakeFile("SHORT.BIN", "tiny");
  MakeFile("PLAIN.BIN", std::string(100, 'p'));
  // A file shorter than a trailer and a file with no trailer both give 5.
  EXPECT_EQ(Open("SHORT.BIN", true, true)->GetStatus(), 5);
  EXPECT_EQ(Open("PLAIN.BIN", true, true)->GetStatus(), 5);
  EXPECT_EQ(Open("PLAIN.BIN", false, true)->GetStatus(), 5) << "NoAppend refuses a new block";
  EXPECT_EQ(Open("MISSING.BIN", true, true)->GetStatus(), 2);
  {
    auto container = Open("PLAIN.BIN", false, false);
    EXPECT_EQ(container->GetStatus(), 0);
    // A writable, appendable container gets a new empty block, whose walk finds nothing.
    EXPECT_EQ(List(*container), std::vector<std::string>{"status 18"}) << "an empty block";
  }
  EXPECT_EQ(ReadHostFile("PLAIN.BIN"), std::string(100, 'p') + Trailer(100, 120))
      << "closing a new block writes its trailer";
  {
    auto container = Open("NEW.DAT", false, true);
    EXPECT_EQ(container->GetStatus(), 0) << "a created file may get a block";
  }
  // A file made from nothing holds only the 20-byte trailer.
  EXPECT_EQ(ReadHostFile("NEW.DAT"), Trailer(0, 20));
}

TEST_F(ResourceBlock, WalksEntriesOfEveryKindAndFollowsAMovedBlock) {
  // This is a kind-7 entry of 20 bytes: a 2-byte kind and a length of 20 that counts its own
  // 6-byte header, followed by 14 payload bytes.
  const std::string other = Le16(7) + Le32(20) + std::string(14, 'o');
  const std::string entries = FileEntry("ONE.TXT", "1") + other + FileEntry("FONTS\\TWO.FNT", "22");
  MakeFile("GAME.EXE", WithBlock("host", entries));
  // The same block sits behind 16 more bytes of host and must still list the same entries.
  MakeFile("GROWN.EXE", std::string(16, 'g') + WithBlock("host", entries));
  const std::vector<std::string> expected = {"ONE.TXT/1", "kind 7", "FONTS\\TWO.FNT/2",
                                             "status 18"};
  for (const char* name : {"GAME.EXE", "GROWN.EXE"}) {
    auto container = Open(name, true, true);
    ASSERT_EQ(container->GetStatus(), 0) << name;
    EXPECT_EQ(List(*container), expected) << name;
    // -1 counts entries of every kind, and 1 counts only file entries.
    EXPECT_EQ(container->CountEntries(-1), 3);
    EXPECT_EQ(container->CountEntries(1), 2);
    // For kind 1 this is 1 + 2 data bytes = 3; for kind 7 it is the 14 bytes after the kind and
    // the length.
    EXPECT_EQ(container->TotalSize(1), 3);
    EXPECT_EQ(container->TotalSize(7), 14);
    ResourceEntry entry;
    // The pattern matches whatever the case and takes wildcards.
    EXPECT_TRUE(container->FindEntry("fonts\\*.fnt", entry));
    EXPECT_EQ(entry.Name, ShortText("FONTS\\TWO.FNT"));
    // The third byte stays zero so that the two bytes read form a string.
    char data[3] = {};
    EXPECT_TRUE(container->ReadData(data, entry));
    EXPECT_STREQ(data, "22");
    EXPECT_FALSE(container->FindEntry("*.BMP", entry));
    EXPECT_EQ(container->GetStatus(), 0);
  }
}

TEST_F(ResourceBlock, DamagedAndHostileBlocksGiveAStatus) {
  // An `open_status` other than 0 means the block is refused when opened; otherwise it opens and
  // its walk ends with `walk_status`. In the name case, nine zero bytes put a name length of 200
  // at offset 15 of an 18-byte entry. In the data case, a length of 21 (17 + 1 name character + 3)
  // holds a size field of 8.
  const struct {
    const char* what;
    std::string file;
    std::uint16_t open_status;
    std::uint16_t walk_status;
  } cases[] = {
      {"trailer pointing past the end", "host" + Trailer(5000, 24), 13, 0},
      {"trailer pointing before the start", "host" + Trailer(0, 1000), 13, 0},
      {"length below 18", WithBlock("h", Le16(1) + Le32(17) + std::string(12, 'x')), 0, 13},
      {"length running past the end",
       WithBlock("h", Le16(1) + Le32(0xFFFFFFF0) + std::string(12, 'x')), 0, 13},
      {"kind 0 that is not the trailer", WithBlock("h", Le16(0) + Le32(3) + std::string(14, 'x')),
       0, 13},
      {"name longer than its entry", WithBlock("h", Le16(1) + Le32(18) + std::string(9, 0) +
                                                        char(200) + "ab"),
       0, 13},
      {"data running into the next entry",
       WithBlock("h", Le16(1) + Le32(17 + 1 + 3) + '\x20' + Le32(0) + Le32(8) + "\x01" "A" + '\0' +
                          "abc" + FileEntry("B", "bbbbb")),
       0, 13},
  };
  for (const auto& c : cases) {
    MakeFile("BAD.BIN", c.file);
    auto container = Open("BAD.BIN", true, true);
    EXPECT_EQ(container->GetStatus(), c.open_status) << c.what;
    if (c.open_status == 0) {
      EXPECT_EQ(List(*container).back(), "status " + std::to_string(c.walk_status)) << c.what;
    }
  }
}

TEST_F(ResourceBlock, ExportWritesTheDataWithTimeAndRespectsIgnorePaths) {
  // The high half packs 44, 6 and 15 at bits 9, 5 and 0, and the low half packs 13, 45 and 29 at
  // bits 11, 5 and 0.
  const std::uint32_t time = (44u << 9 | 6u << 5 | 15u) << 16 | (13u << 11 | 45u << 5 | 29u);
  MakeFile("GAME.EXE", WithBlock("host", FileEntry("FONTS\\A.FNT", "font data", time) +
                                             FileEntry("B.TXT", std::string(25000, 'b'))));
  {
    auto container = Open("GAME.EXE", true, true);
    std::vector<std::string> steps;
    const ResourceProgress record = [&](const ShortText& name, int percent, std::uint32_t bytes) {
      steps.push_back(std::string(name.View()) + " " + std::to_string(percent) + " " +
                      std::to_string(bytes));
      return true;
    };
    EXPECT_TRUE(container->ExportAll("", record));
    // The 25000 bytes go in 10240-byte chunks: 10240/25000 is 40.96, reported as 40; 20480 gives
    // 81; and the last 4520 bytes give 100. Each file is first reported at 0 0, and the third
    // value is the chunk size, not a running total.
    EXPECT_EQ(steps, (std::vector<std::string>{"FONTS\\A.FNT 0 0", "FONTS\\A.FNT 100 9", "B.TXT 0 0",
                                               "B.TXT 40 10240", "B.TXT 81 10240",
                                               "B.TXT 100 4520"}));
  }
  EXPECT_EQ(ReadHostFile("FONTS/A.FNT"), "font data") << "the directory is made first";
  EXPECT_EQ(ReadHostFile("B.TXT"), std::string(25000, 'b'));
  const auto written = std::filesystem::last_write_time(root_ / "FONTS/A.FNT");
  // Only A.FNT was given a time, so B.TXT must end up with a different one.
  EXPECT_NE(written, std::filesystem::last_write_time(root_ / "B.TXT")) << "the entry's time";

  auto container = Open("GAME.EXE", true, true);
  container->IgnorePaths = true;
  std::filesystem::create_directory(root_ / "OUT");
  EXPECT_TRUE(container->ExportMatching("OUT", "*.fnt", kQuiet));
  EXPECT_EQ(ReadHostFile("OUT/A.FNT"), "font data");
  EXPECT_FALSE(std::filesystem::exists(root_ / "OUT/B.TXT"));
}

TEST_F(ResourceBlock, ExtractionNeverLeavesTheTargetDirectory) {
  // A drive prefix, a leading backslash and a leading slash are each dropped, so all three files
  // land inside OUT.
  MakeFile("EVIL.BIN", WithBlock("host", FileEntry("C:\\ABS.TXT", "a") + FileEntry("\\ROOT.TXT", "r") +
                                             FileEntry("/SLASH.TXT", "s")));
  MakeFile("DOTS.BIN", WithBlock("host", FileEntry("..\\..\\UP.TXT", "u")));
  std::filesystem::create_directory(root_ / "OUT");
  auto container = Open("EVIL.BIN", true, true);
  EXPECT_TRUE(container->ExportAll("OUT", kQuiet));
  EXPECT_EQ(ReadHostFile("OUT/ABS.TXT"), "a");
  EXPECT_EQ(ReadHostFile("OUT/ROOT.TXT"), "r");
  EXPECT_EQ(ReadHostFile("OUT/SLASH.TXT"), "s");

  auto dots = Open("DOTS.BIN", true, true);
  // A name that climbs with .. is refused with 5, and nothing is written above the test's root.
  EXPECT_FALSE(dots->ExportAll("OUT", kQuiet));
  EXPECT_EQ(dots->GetStatus(), 5);
  EXPECT_FALSE(std::filesystem::exists(root_.parent_path() / "UP.TXT"));
}

TEST_F(ResourceBlock, ExportOfDataCutShortIsAnError) {
  // The entry claims 100000 data bytes (length 17 + 5 + 100000, attribute 0x20, time 0, size
  // 100000), but only the 18 bytes of text follow its name.
  const std::string entry = Le16(1) + Le32(17 + 5 + 100000) + '\x20' + Le32(0) + Le32(100000) +
                            "\x05" "H.TXT" + '\0' + "only a little data";
  MakeFile("CUT.BIN", WithBlock("h", entry));
  auto container = Open("CUT.BIN", true, true);
  ResourceEntry found;
  ASSERT_TRUE(container->FirstEntry("", found));
  EXPECT_FALSE(container->ExportEntry("", found, kQuiet));
  EXPECT_EQ(container->GetStatus(), 161);
  EXPECT_FALSE(container->ReadData(nullptr, found));
  EXPECT_EQ(container->GetStatus(), 8) << "too big to read into memory";
}

TEST_F(ResourceBlock, ImportSkipsDirectoriesAndRemoveAllGivesTheHostBack) {
  MakeFile("GAME.EXE", "original host bytes");
  MakeFile("DATA/X.TXT", "x");
  MakeFile("DATA/Y.TXT", "yy");
  {
    auto container = Open("GAME.EXE", false, false);
    // A directory given by name is skipped without an error.
    EXPECT_TRUE(container->ImportFiles("", "DATA", kQuiet)) << "a directory adds nothing";
    EXPECT_EQ(container->CountEntries(-1), 0);
    // The lowercase pattern matches the files on disk, and the names are stored in their disk case
    // with a backslash.
    EXPECT_TRUE(container->ImportFiles("", "data/*.txt", kQuiet));
    EXPECT_EQ(List(*container), (std::vector<std::string>{"DATA\\X.TXT/1", "DATA\\Y.TXT/2",
                                                          "status 18"}));
  }
  {
    auto container = Open("GAME.EXE", false, true);
    // Removing every entry and closing gives back the original host bytes, with no trailer left.
    EXPECT_TRUE(container->RemoveAll());
    EXPECT_TRUE(container->CloseBlock());
  }
  EXPECT_EQ(ReadHostFile("GAME.EXE"), "original host bytes");
}

TEST_F(ResourceBlock, AFailedImportLeavesTheCompletedEntriesReadable) {
  MakeFile("GAME.EXE", "host");
  MakeFile("A.TXT", std::string(100, 'a'));
  MakeFile("B.TXT", std::string(30000, 'b'));
  {
    // Room for the 4-byte host, A's 122-byte entry (17 + 5 + 100), a 20-byte trailer and only 5000
    // of B's 30000 bytes.
    auto container = Open("GAME.EXE", false, false, new FillingFile(4 + 122 + 20 + 5000));
    EXPECT_FALSE(container->ImportFiles("", "*.TXT", kQuiet));
    EXPECT_EQ(container->GetStatus(), 160);
  }
  auto container = Open("GAME.EXE", true, true);
  ASSERT_EQ(container->GetStatus(), 0);
  EXPECT_EQ(List(*container), (std::vector<std::string>{"A.TXT/100", "status 18"}));
  // 146 bytes: the host, A's entry and the trailer; B's partial data is gone.
  EXPECT_EQ(ReadHostFile("GAME.EXE").size(), 4u + 122 + 20);
}

TEST_F(ResourceBlock, AnImportThatFillsTheDiskKeepsEveryEarlierEntry) {
  // The data is gathered before it reaches the disk: a small source is all held back
  // when the disk fills, a large one fails part-way through the copy.
  const struct {
    const char* what;
    std::size_t source_size;
    rlim_t limit;
  } cases[] = {{"small", 3000, 2048}, {"large", 100000, 61440}};
  for (const auto& c : cases) {
    MakeFile("GAME.EXE", WithBlock("host", FileEntry("OLD.TXT", "old")));
    MakeFile("NEW.TXT", std::string(c.source_size, 'n'));
    const std::string before = ReadHostFile("GAME.EXE");
    // The import runs under the limit in a child, which hands its status back as its exit code;
    // 160 fits in 0 to 255.
    const int status = WithFileSizeLimit(c.limit, [&] {
      auto container = Open("GAME.EXE", false, true);
      const bool imported = container->ImportFiles("", "NEW.TXT", kQuiet);
      return imported ? 0 : int(container->GetStatus());
    });
    EXPECT_EQ(status, 160) << c.what;
    // The host is unchanged byte for byte, including its OLD.TXT entry.
    EXPECT_EQ(ReadHostFile("GAME.EXE"), before) << c.what;
  }
}

TEST_F(ResourceBlock, HostsAndSourcesBeyondSignedPositionsAreRefusedUntouched) {
  const std::string block = WithBlock("", FileEntry("A.TXT", "a"));
  const std::uintmax_t k2GiB = std::uintmax_t(1) << 31, k4GiB = std::uintmax_t(1) << 32;
  // 2 GiB is the first position past the signed range, and 4 GiB + block wraps around to the
  // block's own size.
  for (const std::uintmax_t size : {k2GiB, k4GiB + block.size()}) {
    // Its trailer is found at a wrapped size of 4 GiB + block: removing the block would
    // cut gigabytes of host.
    MakeSparseFile(root_ / "HUGE.EXE", size, block);
    for (const bool read_only : {true, false}) {
      auto container = Open("HUGE.EXE", read_only, false);
      // Writable or not, the host is refused with 5, and nothing can be removed from it.
      EXPECT_EQ(container->GetStatus(), 5) << size;
      EXPECT_FALSE(container->RemoveAll());
    }
    EXPECT_EQ(std::filesystem::file_size(root_ / "HUGE.EXE"), size);
  }
  std::filesystem::remove(root_ / "HUGE.EXE");

  MakeFile("GAME.EXE", WithBlock("host", ""));
  const std::string before = ReadHostFile("GAME.EXE");
  // The first would end the container one byte past the last signed position.
  const std::uintmax_t just_too_big = k2GiB - 4 - (17 + 7) - 20 + 1;
  // Traced: 4 host bytes + 24 bytes of entry header with the 7-character name + the data + a
  // 20-byte trailer = 2^31 + 1 bytes.
  for (const std::uintmax_t size : {just_too_big, k4GiB, k4GiB + 10}) {
    MakeSparseFile(root_ / "BIG.BIN", size);
    auto container = Open("GAME.EXE", false, true);
    EXPECT_FALSE(container->ImportFiles("", "BIG.BIN", kQuiet)) << size;
    EXPECT_EQ(container->TakeStatus(), 5) << size;
    // Closing after a refused import still succeeds and leaves the host as it was.
    EXPECT_TRUE(container->CloseBlock());
    EXPECT_EQ(ReadHostFile("GAME.EXE"), before) << size;
  }
  std::filesystem::remove(root_ / "BIG.BIN");
}

TEST_F(ResourceBlock, TheOpenContainerIsNeitherImportedNorWrittenOver) {
  MakeFile("A.TXT", "a");
  MakeFile("GAME.EXE", WithBlock("host", ""));
  std::filesystem::create_symlink(root_ / "GAME.EXE", root_ / "LINK.EXE");
  {
    auto container = Open("GAME.EXE", false, true);
    // "*.*" also matches GAME.EXE itself, which is refused; A.TXT, matched too, is still added, as
    // the listing below shows.
    EXPECT_FALSE(container->ImportFiles("", "*.*", kQuiet));
    EXPECT_EQ(container->GetStatus(), 5);
    EXPECT_FALSE(container->ImportFiles("", "link.exe", kQuiet)) << "another name, the same file";
    EXPECT_EQ(container->GetStatus(), 5);
  }
  auto container = Open("GAME.EXE", true, true);
  EXPECT_EQ(List(*container), (std::vector<std::string>{"A.TXT/1", "status 18"}));

  // Exporting the entry "data.bin" into the current directory would write over DATA.BIN itself,
  // since names match whatever the case.
  MakeFile("DATA.BIN", WithBlock("host", FileEntry("data.bin", "over itself")));
  const std::string before = ReadHostFile("DATA.BIN");
  auto self = Open("DATA.BIN", true, true);
  EXPECT_FALSE(self->ExportAll("", kQuiet));
  EXPECT_EQ(self->GetStatus(), 5);
  EXPECT_EQ(ReadHostFile("DATA.BIN"), before);
}

TEST_F(ResourceBlock, ExtractionFollowsNoLinkOutOfTheTarget) {
  namespace fs = std::filesystem;
  fs::create_directories(root_ / "OUT");
  fs::create_directories(root_ / "OUTSIDE");
  fs::create_directory_symlink("../OUTSIDE", root_ / "OUT/LINK");
  fs::create_symlink("../OUTSIDE/FILE.TXT", root_ / "OUT/FILE.TXT");
  fs::create_directory(root_ / "OUT/INNER");
  fs::create_directory_symlink("INNER", root_ / "OUT/SHORTCUT");
  // The first two names reach through the directory link, the second into a new subdirectory
  // beyond it; the third lands on the file link.
  for (const char* name : {"LINK\\EVIL.TXT", "LINK\\NEW\\DEEP.TXT", "FILE.TXT"}) {
    MakeFile("EVIL.BIN", WithBlock("host", FileEntry(name, "evil")));
    auto container = Open("EVIL.BIN", true, true);
    EXPECT_FALSE(container->ExportAll("OUT", kQuiet)) << name;
    EXPECT_EQ(container->GetStatus(), 5) << name;
  }
  // An empty OUTSIDE shows that nothing got through any of the links.
  EXPECT_TRUE(fs::is_empty(root_ / "OUTSIDE"));

  // Whether a link leads back inside could change the moment after it was looked at.
  MakeFile("INSIDE.BIN", WithBlock("host", FileEntry("SHORTCUT\\OK.TXT", "inside")));
  auto container = Open("INSIDE.BIN", true, true);
  EXPECT_FALSE(container->ExportAll("OUT", kQuiet)) << "even a link that stays inside is refused";
  EXPECT_EQ(container->GetStatus(), 5);
  // INNER stays empty, so the refusal came before anything was written.
  EXPECT_TRUE(fs::is_empty(root_ / "OUT/INNER"));
}

}  // namespace
}  // namespace suite_test
