// RESKEEP under what other users, the disk and signals do to it while it runs: nothing
// written outside the target, nothing lost from a container or an exported file.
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

// An import killed at any moment, by a signal it can catch or by SIGKILL, never loses
// the entries the container held before: the next run lists them and extracts them byte
// for byte (putting the container back first when the kill left it without its trailer).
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

    const std::string listed = OutputOf(dir, "/F H.EXE /L");
    for (const auto& [name, data] : earlier) {
      const std::string line = "FILE: " + name + ", " + std::to_string(data.size()) + " byte(s)\n";
      ASSERT_NE(listed.find(line), std::string::npos) << "signal " << signal_number << ":\n" << listed;
    }
    ASSERT_FALSE(fs::exists(dir / ".H.EXE.reskeep")) << "the record goes once it has served";
    OutputOf(dir, "/F H.EXE /E E?.DAT");
    for (const auto& [name, data] : earlier) {
      ASSERT_TRUE(ReadAll(dir / name) == data) << name << " after signal " << signal_number;
      fs::remove(dir / name);
    }
  }
  std::printf("%d imports killed, %d of them while writing\n", tried, mid_write);
  EXPECT_GT(mid_write, 0);
}

}  // namespace
}  // namespace suite_test
