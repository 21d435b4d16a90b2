// RESKEEP under what other users, the disk and signals do to it while it runs: nothing
// written outside the target, nothing lost from a container or an exported file.
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "block_fixtures.h"
#include "program_runner.h"

namespace suite_test {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// As long as a loop bounded in time runs: a few seconds, however fast the machine.
constexpr auto kLoopTime = std::chrono::seconds(4);

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

void WriteAll(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// Starts RESKEEP in `dir` with its output thrown away and no core file; the process id.
pid_t StartReskeep(const fs::path& dir, const std::vector<std::string>& args) {
  const pid_t child = fork();
  if (child == 0) {
    const rlimit no_core{0, 0};
    setrlimit(RLIMIT_CORE, &no_core);
    std::freopen("/dev/null", "w", stdout);
    if (chdir(dir.c_str()) != 0) _exit(126);
    std::vector<char*> argv{const_cast<char*>(RESKEEP)};
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    execv(RESKEEP, argv.data());
    _exit(127);
  }
  return child;
}

int WaitFor(pid_t child) {
  int status = 0;
  waitpid(child, &status, 0);
  return status;
}

// RESKEEP's standard output when run in `dir`.
std::string OutputOf(const fs::path& dir, const std::string& args) {
  const std::string command = "cd '" + dir.string() + "' && " RESKEEP " " + args;
  std::FILE* pipe = popen(command.c_str(), "r");
  std::string out;
  char buffer[4096];
  for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, got);
  pclose(pipe);
  return out;
}

// Without a free handle a search, an export and the import's record all end with DOS's
// "too many files open" (4), never as if the directory held nothing, and change nothing.
ProgramCase WithoutHandles(const char* name, const std::string& options, const std::string& out) {
  // The runner's own descriptors above 2 are closed first, so the container gets the
  // last one the limit allows.
  return {.name = name,
          .args = {"-c", "exec 3>&- 4>&- 5>&- 6>&- 7>&- 8>&- 9>&-; ulimit -n 4; exec " RESKEEP " " + options},
          .given = {{"GAME.EXE", WithBlock("MZ", FileEntry("OLD.DAT", "old"))}, {"A.FNT", "aaaa"}},
          .out = out,
          .status = 4};
}

// The sanitizers' run-time reads files of its own (/proc/self/maps) as the program runs,
// so a program built with them cannot run on four descriptors.
#ifdef __SANITIZE_ADDRESS__
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif

class ReskeepWithoutHandles : public testing::TestWithParam<ProgramCase> {};
TEST_P(ReskeepWithoutHandles, EndsWithTooManyFilesOpen) {
  if (kSanitized) GTEST_SKIP() << "the sanitizers need descriptors of their own";
  ExpectProgramCase("/bin/sh", GetParam());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReskeepWithoutHandles,
    testing::Values(WithoutHandles("search", "/F GAME.EXE /I A.FNT", "Error (#4), too many files open for \"A.FNT\"\n"),
                    WithoutHandles("search_by_pattern", "/F GAME.EXE /I '*.FNT'", "Error (#4), too many files open for \"*.FNT\"\n"),
                    WithoutHandles("import_record", "/M /F GAME.EXE /I A.FNT",
                                   "Error (#4), too many files open for \".GAME.EXE.reskeep\"\n"),
                    WithoutHandles("export", "/F GAME.EXE /X", "Error (#4), too many files open for \"X\"\n")),
    CaseName());

// An export that cannot be written whole leaves the file it would replace as it was.
TEST(ReskeepExport, LeavesTheOldFileWhenTheNewOneCannotBeWritten) {
  const std::string container = WithBlock("MZ", FileEntry("BIG.DAT", std::string(20000, 'n')));
  struct Refusal {
    const char* why;
    long file_size_limit;
    bool read_only_directory;
    std::string out;
    int status;
  };
  for (const Refusal& refusal :
       {Refusal{"a file-size limit below the new size", 8192, false, "Error (#160), BIG.DAT\n", 160},
        Refusal{"a directory that takes no new file", 0, true,
                "\"BIG.DAT\" refused: it may not be written where its name leads\n"
                "Error (#5), access to \"BIG.DAT\" denied\n",
                5}}) {
    const RunResult result = RunProgram(
        {.program = "reskeep",
         .args = {"/F", "{WORK}/C/GAME.EXE", "/E", "BIG.DAT"},
         .files = {{"C/GAME.EXE", container}, {"BIG.DAT", "the old content"}},
         .prepare = [&](const std::string& work) {
           if (refusal.read_only_directory) fs::permissions(work, fs::perms::owner_write, fs::perm_options::remove);
         },
         .file_size_limit = refusal.file_size_limit,
         .unprivileged = refusal.read_only_directory});
    EXPECT_EQ(result.out, refusal.out) << refusal.why;
    EXPECT_EQ(result.status, refusal.status) << refusal.why;
    EXPECT_EQ(result.files, (Files{{"C/GAME.EXE", container}, {"BIG.DAT", "the old content"}}))
        << refusal.why << ": nothing else is left behind either";
  }
}

// Other users who may write in the target directory swap its directories and files for
// links to elsewhere, over and over, while thousands of entries are extracted: no file
// outside the target is made or changed.
TEST(ReskeepExtraction, WritesNothingOutsideTheTargetWhileLinksAreSwappedIn) {
  TempDir scratch;
  const fs::path target = scratch.path() / "target", outside = scratch.path() / "outside";
  fs::create_directories(target);
  fs::create_directories(outside / "trap");
  WriteAll(outside / "victim.txt", "keep me");
  constexpr int kEntries = 2000;
  std::string entries;
  for (int i = 0; i < kEntries; ++i) {
    const std::string number = std::to_string(1000 + i);
    entries += FileEntry((i % 2 == 0 ? "D\\F" : "F") + number + ".TXT", "entry " + number);
  }
  WriteAll(scratch.path() / "C.BIN", WithBlock("MZ", entries));

  std::atomic<bool> stop = false;
  std::atomic<long> swaps = 0;
  std::thread swapper([&] {
    std::mt19937 random(12345);
    std::error_code ignored;
    while (!stop) {
      const std::string number = std::to_string(1000 + random() % kEntries);
      // A directory turned into a link to another one, and back.
      fs::rename(target / "D", target / "D.real", ignored);
      fs::create_directory_symlink(outside / "trap", target / "D", ignored);
      // Files turned into links to a file outside, the directory's and the target's own.
      fs::create_symlink(outside / "victim.txt", target / ("F" + number + ".TXT"), ignored);
      fs::create_symlink(outside / "victim.txt", target / "D.real" / ("F" + number + ".TXT"), ignored);
      std::this_thread::yield();
      fs::remove(target / "D", ignored);
      fs::rename(target / "D.real", target / "D", ignored);
      fs::remove(target / ("F" + number + ".TXT"), ignored);
      ++swaps;
      // A breath between swaps, so that some extractions also get through whole.
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
  });
  int runs = 0, whole = 0;
  for (const auto end = Clock::now() + kLoopTime; Clock::now() < end; ++runs) {
    // Most runs meet a link and stop there with 5; the others get through.
    if (WaitFor(StartReskeep(target, {"/F", "../C.BIN", "/X"})) == 0) ++whole;
  }
  stop = true;
  swapper.join();
  std::printf("%d extractions of %d entries (%d whole) against %ld swaps\n", runs, kEntries, whole,
              swaps.load());

  std::vector<std::string> found;
  for (const auto& entry : fs::recursive_directory_iterator(outside)) {
    found.push_back(fs::relative(entry.path(), outside).string());
  }
  std::sort(found.begin(), found.end());
  EXPECT_EQ(found, (std::vector<std::string>{"trap", "victim.txt"}));
  EXPECT_EQ(ReadAll(outside / "victim.txt"), "keep me");
  EXPECT_GT(runs, 0);
}

// Another user's FIFO under an entry's name in the target: the export neither waits for
// a reader nor hands the entry to one; it refuses the entry, naming it.
TEST(ReskeepExtraction, RefusesAFifoUnderTheEntrysNameWithoutWaiting) {
  const std::string container = WithBlock("MZ", FileEntry("T001", "secret"));
  const RunResult result = RunProgram(
      {.program = "reskeep",
       .args = {"/F", "GAME.EXE", "/E", "T001"},
       .files = {{"GAME.EXE", container}},
       .timeout_seconds = 10,
       .prepare = [](const std::string& work) {
         ASSERT_EQ(mkfifo((fs::path(work) / "T001").c_str(), 0666), 0);
       }});
  EXPECT_EQ(result.out,
            "\"T001\" refused: it may not be written where its name leads\n"
            "Error (#5), access to \"T001\" denied\n");
  EXPECT_EQ(result.status, 5);
  EXPECT_EQ(result.files, (Files{{"GAME.EXE", container}}));
}

// A FIFO named as a source is no file to keep: the import refuses it without waiting at
// its open (where the ending signals are held) and leaves the container as it was.
TEST(ReskeepImport, RefusesAFifoAsASourceWithoutWaiting) {
  const std::string container = WithBlock("MZ", FileEntry("T001", "kept"));
  const RunResult result = RunProgram(
      {.program = "reskeep",
       .args = {"/A", "/F", "GAME.EXE", "/I", "PIPE"},
       .files = {{"GAME.EXE", container}},
       .timeout_seconds = 10,
       .prepare = [](const std::string& work) {
         ASSERT_EQ(mkfifo((fs::path(work) / "PIPE").c_str(), 0666), 0);
       }});
  EXPECT_EQ(result.out, "Error (#5), access to \"PIPE\" denied\n");
  EXPECT_EQ(result.status, 5);
  EXPECT_EQ(result.files, (Files{{"GAME.EXE", container}}));
}

// An import killed at any moment, by a signal it can catch or by SIGKILL, never loses
// the entries the container held before: the next run lists them and extracts them byte
// for byte (reading the container as its import record describes it when the kill left
// it without its trailer, and writing nothing), and the next run that may write puts
// the container back and drops the record.
TEST(ReskeepImport, KilledAtAnyMomentKeepsTheEarlierEntries) {
  TempDir scratch;
  const fs::path dir = scratch.path();
  const std::vector<std::pair<std::string, std::string>> earlier = {
      {"E1.DAT", std::string(3000, '1')}, {"E2.DAT", "two"}, {"E3.DAT", std::string(70000, '3')}};
  std::string entries;
  for (const auto& [name, data] : earlier) entries += FileEntry(name, data);
  const std::string original = WithBlock("MZ host", entries);
  std::string big(16 << 20, '\0');
  for (std::size_t i = 0; i < big.size(); i += 4096) big[i] = static_cast<char>(i >> 12);
  WriteAll(dir / "BIG.BIN", big);
  const std::vector<std::string> import = {"/M", "/F", "H.EXE", "/I", "BIG.BIN"};

  // How long a whole import takes here, so the kills spread over all of it.
  WriteAll(dir / "H.EXE", original);
  const auto started = Clock::now();
  ASSERT_EQ(WaitFor(StartReskeep(dir, import)), 0);
  const auto whole = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - started);

  const int signals[] = {SIGTERM, SIGINT, SIGHUP, SIGQUIT, SIGKILL};
  std::mt19937 random(2024);
  int tried = 0, mid_write = 0;
  for (const auto end = Clock::now() + kLoopTime; Clock::now() < end; ++tried) {
    WriteAll(dir / "H.EXE", original);
    const int signal_number = signals[random() % 5];
    const pid_t child = StartReskeep(dir, import);
    std::this_thread::sleep_for(std::chrono::microseconds(random() % (whole.count() * 6 / 5 + 1)));
    const bool grown = fs::file_size(dir / "H.EXE") > original.size();
    kill(child, signal_number);
    const int status = WaitFor(child);
    if (grown && WIFSIGNALED(status)) ++mid_write;

    const auto expect_earlier_listed = [&] {
      const std::string listed = OutputOf(dir, "/F H.EXE /L");
      for (const auto& [name, data] : earlier) {
        const std::string line = "FILE: " + name + ", " + std::to_string(data.size()) + " byte(s)\n";
        ASSERT_NE(listed.find(line), std::string::npos) << "signal " << signal_number << ":\n" << listed;
      }
    };
    const std::string left = ReadAll(dir / "H.EXE");
    expect_earlier_listed();
    OutputOf(dir, "/F H.EXE /E E?.DAT");
    for (const auto& [name, data] : earlier) {
      ASSERT_TRUE(ReadAll(dir / name) == data) << name << " after signal " << signal_number;
      fs::remove(dir / name);
    }
    ASSERT_TRUE(ReadAll(dir / "H.EXE") == left) << "a run that only reads writes nothing";
    OutputOf(dir, "/M /F H.EXE");
    ASSERT_FALSE(fs::exists(dir / ".H.EXE.reskeep")) << "the record goes once it has served";
    expect_earlier_listed();
  }
  std::printf("%d imports killed, %d of them while writing\n", tried, mid_write);
  EXPECT_GT(mid_write, 0);
}


// The record an import keeps beside its container, and runs on one container at once.

const fs::path kContainer = "H.EXE";
const fs::path kRecord = ".H.EXE.reskeep";
const std::string kRecordLeft =
    "\".H.EXE.reskeep\" left as it is: it is no import record of this file by this user\n";
const std::string kBefore = WithBlock("MZ host", FileEntry("E1.DAT", std::string(3000, '1')) + FileEntry("E2.DAT", "two"));
const std::string kListedBefore = "FILE: E1.DAT, 3000 byte(s)\nFILE: E2.DAT, 3 byte(s)\n2 file(s) 3003 bytes(s)\n";

// An import of a 32 MiB file into H.EXE (kBefore) in `dir`, stopped (SIGSTOP) while it
// writes: the container has grown and the record is there. The importer's process id,
// or -1 when every try ended before it could be stopped.
pid_t StopImportWhileWriting(const fs::path& dir) {
  WriteAll(dir / "BIG.BIN", std::string(32 << 20, 'b'));
  for (int attempt = 0; attempt < 20; ++attempt) {
    WriteAll(dir / kContainer, kBefore);
    const pid_t child = StartReskeep(dir, {"/M", "/F", "H.EXE", "/I", "BIG.BIN"});
    bool ended = false;
    while (!ended && fs::file_size(dir / kContainer) <= kBefore.size()) {
      ended = waitpid(child, nullptr, WNOHANG) == child;
    }
    if (ended) continue;
    kill(child, SIGSTOP);
    int status = 0;
    waitpid(child, &status, WUNTRACED);
    if (WIFSTOPPED(status) && fs::exists(dir / kRecord)) return child;
    kill(child, SIGKILL);
    WaitFor(child);
  }
  return -1;
}

// StopImportWhileWriting, then SIGKILL: what a crash in the middle of an import leaves.
void KillImportWhileWriting(const fs::path& dir) {
  const pid_t importer = StopImportWhileWriting(dir);
  ASSERT_GT(importer, 0) << "no import could be stopped while it wrote";
  kill(importer, SIGKILL);
  WaitFor(importer);
}

// A run that only reads sees the entries from before an import that still runs, or was
// killed, and writes nothing; it never undoes the live import either. Only the next run
// that may write puts the container back.
TEST(ReskeepImportRecord, ReadersSeeTheEntriesBeforeAnImportThatRunsOrWasKilled) {
  TempDir scratch;
  const fs::path dir = scratch.path();
  const pid_t importer = StopImportWhileWriting(dir);
  ASSERT_GT(importer, 0) << "no import could be stopped while it wrote";
  const auto expect_read_as_before = [&](const char* moment) {
    const std::string left = ReadAll(dir / kContainer);
    EXPECT_EQ(OutputOf(dir, "/F H.EXE /L"), kListedBefore) << moment;
    OutputOf(dir, "/F H.EXE /E E2.DAT");
    EXPECT_EQ(ReadAll(dir / "E2.DAT"), "two") << moment;
    EXPECT_TRUE(ReadAll(dir / kContainer) == left) << moment << ": a run that only reads writes nothing";
    EXPECT_TRUE(fs::exists(dir / kRecord)) << moment;
  };
  expect_read_as_before("while the import runs");
  kill(importer, SIGKILL);
  WaitFor(importer);
  expect_read_as_before("after the import was killed");

  EXPECT_EQ(OutputOf(dir, "/M /F H.EXE"), "\"H.EXE\" put back as it was before an import that was cut off\n");
  EXPECT_TRUE(ReadAll(dir / kContainer) == kBefore);
  EXPECT_FALSE(fs::exists(dir / kRecord));
}

// After a killed import the container is replaced, in place (as cp does, keeping its
// inode) or by another file moved there, here a later version of it whose first entries
// look the same from their headers: the record describes neither, so no run acts on it,
// and an import replaces it with its own.
TEST(ReskeepImportRecord, IsNeverUsedForAContainerReplacedSince) {
  const std::string replacement =
      WithBlock("MZ host", FileEntry("E1.DAT", std::string(3000, '1')) + FileEntry("E2.DAT", "TWO") +
                               FileEntry("NEW.DAT", std::string(200000, 'n')));
  const std::string listed = "FILE: E1.DAT, 3000 byte(s)\nFILE: E2.DAT, 3 byte(s)\nFILE: NEW.DAT, 200000 byte(s)\n";
  struct Replacing {
    const char* how;
    std::function<void(const fs::path& container)> replace;
  };
  for (const Replacing& replacing :
       {Replacing{"copied over it in place", [&](const fs::path& container) { WriteAll(container, replacement); }},
        Replacing{"moved into its place", [&](const fs::path& container) {
                    WriteAll(container.string() + ".new", replacement);
                    fs::rename(container.string() + ".new", container);
                  }}}) {
    TempDir scratch;
    const fs::path dir = scratch.path();
    KillImportWhileWriting(dir);
    replacing.replace(dir / kContainer);
    const std::string record = ReadAll(dir / kRecord);
    for (const char* args : {"/F H.EXE /L", "/M /F H.EXE /L"}) {
      EXPECT_EQ(OutputOf(dir, args), kRecordLeft + listed + "3 file(s) 203003 bytes(s)\n")
          << replacing.how << ", " << args;
      EXPECT_TRUE(ReadAll(dir / kContainer) == replacement) << replacing.how << ", " << args;
      EXPECT_EQ(ReadAll(dir / kRecord), record) << replacing.how << ", " << args;
    }
    WriteAll(dir / "A.FNT", "aaaa");
    EXPECT_EQ(OutputOf(dir, "/M /F H.EXE /I A.FNT /L"),
              kRecordLeft + "import: A.FNT 100%\n" + listed + "FILE: A.FNT, 4 byte(s)\n4 file(s) 203007 bytes(s)\n")
        << replacing.how;
    EXPECT_FALSE(fs::exists(dir / kRecord)) << replacing.how;
  }
}

// In a shared sticky directory another user puts a record beside the owner's file that
// would cut it back (here the owner's own record of a killed import, handed to that
// user, so that only its owner tells it apart): no run of the owner's acts on it, and
// the owner's import does not replace it.
TEST(ReskeepImportRecord, AnotherUsersRecordIsNeverActedOn) {
  if (geteuid() != 0) GTEST_SKIP() << "acting as another user needs the superuser";
  TempDir scratch;
  const fs::path shared = scratch.path() / "shared";
  fs::create_directory(shared);
  fs::permissions(scratch.path(), fs::perms::owner_all | fs::perms::others_exec | fs::perms::group_exec);
  fs::permissions(shared, fs::perms::all | fs::perms::sticky_bit);
  KillImportWhileWriting(shared);
  // The owner's file as it stands now: one entry more than the record says.
  const std::string grown = WithBlock("MZ host", FileEntry("E1.DAT", std::string(3000, '1')) +
                                                     FileEntry("E2.DAT", "two") + FileEntry("E3.DAT", "3"));
  WriteAll(shared / kContainer, grown);
  ASSERT_EQ(lchown((shared / kRecord).c_str(), kNobody, kNobody), 0);
  const std::string record = ReadAll(shared / kRecord);
  WriteAll(shared / "A.FNT", "aaaa");
  struct Run {
    const char* args;
    std::string out;
  };
  for (const Run& run :
       {Run{"/F H.EXE /L", kRecordLeft + "FILE: E1.DAT, 3000 byte(s)\nFILE: E2.DAT, 3 byte(s)\n"
                                         "FILE: E3.DAT, 1 byte(s)\n3 file(s) 3004 bytes(s)\n"},
        Run{"/M /F H.EXE /I A.FNT", kRecordLeft + "Error (#5), access to \".H.EXE.reskeep\" denied\n"}}) {
    EXPECT_EQ(OutputOf(shared, run.args), run.out) << run.args;
    EXPECT_TRUE(ReadAll(shared / kContainer) == grown) << run.args;
    EXPECT_EQ(ReadAll(shared / kRecord), record) << run.args;
  }

  // The same record as the owner's own is acted on: only its owner told them apart.
  ASSERT_EQ(lchown((shared / kRecord).c_str(), 0, 0), 0);
  EXPECT_EQ(OutputOf(shared, "/M /F H.EXE /L"),
            "\"H.EXE\" put back as it was before an import that was cut off\n" + kListedBefore);
}

// Whatever else stands under the record's name is never read through, written through or
// waited on. A link stays as it is, and an import, which cannot put its record there,
// fails naming it before it changes the container; a FIFO of the user's own is a leftover
// the import replaces.
TEST(ReskeepImportRecord, NothingElseUnderItsNameIsFollowedOrWaitedOn) {
  const std::string container = WithBlock("MZ", FileEntry("E.DAT", "e"));
  const std::string listed = "FILE: E.DAT, 1 byte(s)\n1 file(s) 1 bytes(s)\n";
  struct Standing {
    const char* what;
    std::function<void(const fs::path& record)> make;
    std::string imported;  // the output of an import
    int status;
    Files files;  // after the import
  };
  const Files untouched = {{"H.EXE", container}, {"A.FNT", "aaaa"}, {"VICTIM.TXT", "keep me"}};
  for (const Standing& standing :
       {Standing{"a link", [](const fs::path& record) { fs::create_symlink("VICTIM.TXT", record); },
                 kRecordLeft + "Error (#5), access to \".H.EXE.reskeep\" denied\n", 5, untouched},
        Standing{"a FIFO", [](const fs::path& record) { ASSERT_EQ(mkfifo(record.c_str(), 0600), 0); },
                 kRecordLeft + "import: A.FNT 100%\n", 0,
                 {{"H.EXE", WithBlock("MZ", FileEntry("E.DAT", "e") + FileEntry("A.FNT", "aaaa", kGivenDosTime))},
                  {"A.FNT", "aaaa"},
                  {"VICTIM.TXT", "keep me"}}}}) {
    const auto run = [&](const std::vector<std::string>& args) {
      return RunProgram({.program = "reskeep",
                         .args = args,
                         .files = {{"H.EXE", container}, {"A.FNT", "aaaa"}, {"VICTIM.TXT", "keep me"}},
                         .timeout_seconds = 10,
                         .prepare = [&](const std::string& work) { standing.make(fs::path(work) / kRecord); }});
    };
    const RunResult read = run({"/F", "H.EXE", "/L"});
    EXPECT_EQ(read.out, kRecordLeft + listed) << standing.what;
    EXPECT_EQ(read.files.at("VICTIM.TXT"), "keep me") << standing.what;
    const RunResult import = run({"/M", "/F", "H.EXE", "/I", "A.FNT"});
    EXPECT_EQ(import.out, standing.imported) << standing.what;
    EXPECT_EQ(import.status, standing.status) << standing.what;
    EXPECT_EQ(import.files, standing.files) << standing.what;
  }
}

// A record a kill cut short while it was written (the container not yet touched) is the
// user's own debris: a reader passes over it without a word, a writer clears it away.
TEST(ReskeepImportRecord, ARecordCutShortIsDebrisThatAWriterClears) {
  const std::string container = WithBlock("MZ", FileEntry("E.DAT", "e"));
  for (const std::string& cut : {std::string(), std::string("XBINUND2\x10\x00", 10)}) {
    const auto run = [&](const std::vector<std::string>& args) {
      return RunProgram({.program = "reskeep",
                         .args = args,
                         .files = {{"H.EXE", container}, {"A.FNT", "aaaa"}, {kRecord.string(), cut}}});
    };
    const RunResult read = run({"/F", "H.EXE", "/L"});
    EXPECT_EQ(read.out, "FILE: E.DAT, 1 byte(s)\n1 file(s) 1 bytes(s)\n") << cut.size();
    EXPECT_EQ(read.files.at(kRecord.string()), cut) << cut.size();
    const RunResult import = run({"/M", "/F", "H.EXE", "/I", "A.FNT"});
    EXPECT_EQ(import.out, "import: A.FNT 100%\n") << cut.size();
    EXPECT_EQ(import.status, 0) << cut.size();
    EXPECT_EQ(import.files,
              (Files{{"H.EXE", WithBlock("MZ", FileEntry("E.DAT", "e") + FileEntry("A.FNT", "aaaa", kGivenDosTime))},
                     {"A.FNT", "aaaa"}}))
        << cut.size();
  }
}

// A run that changes a container waits while another program holds it, then says the
// container is in use and changes nothing; a run that only reads it does not wait.
TEST(ReskeepConcurrency, AWriterWaitsForTheHolderAndThenGivesUp) {
  const std::string container = WithBlock("MZ", FileEntry("E.DAT", "e"));
  struct Run {
    std::vector<std::string> args;
    std::string out;
    int status;
  };
  for (const Run& run : {Run{{"/M", "/F", "H.EXE", "/I", "A.FNT"},
                             "Error (#33), file \"H.EXE\" is in use by another program\n", 33},
                         Run{{"/F", "H.EXE", "/L"}, "FILE: E.DAT, 1 byte(s)\n1 file(s) 1 bytes(s)\n", 0}}) {
    int held = -1;
    const RunResult result = RunProgram(
        {.program = "reskeep",
         .args = run.args,
         .files = {{"H.EXE", container}, {"A.FNT", "aaaa"}},
         .prepare = [&](const std::string& work) {
           held = open((fs::path(work) / kContainer).c_str(), O_RDWR | O_CLOEXEC);
           struct flock whole {};
           whole.l_type = F_WRLCK;
           whole.l_whence = SEEK_SET;
           ASSERT_EQ(fcntl(held, F_OFD_SETLK, &whole), 0);
         }});
    close(held);
    EXPECT_EQ(result.out, run.out) << run.args[0];
    EXPECT_EQ(result.status, run.status) << run.args[0];
    EXPECT_EQ(result.files, (Files{{"H.EXE", container}, {"A.FNT", "aaaa"}})) << run.args[0];
  }
}

// Two imports of different files into one container at the same moment take turns: both
// entries land, every time.
TEST(ReskeepConcurrency, TwoImportsAtOnceBothLand) {
  TempDir scratch;
  const fs::path dir = scratch.path();
  WriteAll(dir / "P.BIN", std::string(2 << 20, 'p'));
  WriteAll(dir / "Q.BIN", std::string(2 << 20, 'q'));
  for (int round = 0; round < 10; ++round) {
    WriteAll(dir / kContainer, WithBlock("MZ", FileEntry("E.DAT", "e")));
    const pid_t first = StartReskeep(dir, {"/M", "/F", "H.EXE", "/I", "P.BIN"});
    const pid_t second = StartReskeep(dir, {"/M", "/F", "H.EXE", "/I", "Q.BIN"});
    EXPECT_EQ(WaitFor(first), 0) << "round " << round;
    EXPECT_EQ(WaitFor(second), 0) << "round " << round;
    const std::string listed = OutputOf(dir, "/F H.EXE /L");
    EXPECT_TRUE(listed.ends_with("3 file(s) 4194305 bytes(s)\n")) << "round " << round << ":\n" << listed;
  }
}

}  // namespace
}  // namespace suite_test
