// CONFWARD with others about: runs changing or creating one file at the same moment all
// keep their update, a file held too long by another writer is given up with a message
// while no reader's lock delays anyone, and a signal at any moment of a write leaves the
// old file or the new one, whole, and nothing beside it but the lock file. The races and
// the kills run in loops bounded in time.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "confward_runs.h"
#include "program_runner.h"

namespace suite_test {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr auto kLoopTime = std::chrono::seconds(3);

class ConfwardRaces : public ConfwardRuns {};

// Sets KEY to 1 in section S of A.CFG and writes it.
std::vector<std::string> SetKey(const std::string& key) { return {"A.CFG", "/S", "S", "/K", key, "/D", "1", "/W"}; }

TEST_F(ConfwardRaces, TwoRunsAtTheSameMomentBothKeepTheirUpdate) {
  int rounds = 0;
  for (const auto end = Clock::now() + kLoopTime; Clock::now() < end; ++rounds) {
    Put("A.CFG", "[S]\r\n\tOLD=1\r\n");
    const pid_t first = Start(SetKey("FIRST"));
    const pid_t second = Start(SetKey("SECOND"));
    EXPECT_EQ(Wait(first), 0);
    EXPECT_EQ(Wait(second), 0);
    const std::string after = Get("A.CFG");
    for (const char* key : {"OLD=1", "FIRST=1", "SECOND=1"}) {
      ASSERT_NE(after.find(key), std::string::npos) << "round " << rounds << " lost " << key << ":\n" << after;
    }
  }
  RecordProperty("rounds", rounds);
  EXPECT_GT(rounds, 0);
}

TEST_F(ConfwardRaces, FourRunsCreatingOneFileAtTheSameMomentAllKeepTheirUpdate) {
  int updates = 0;
  int lost = 0;
  for (const auto end = Clock::now() + kLoopTime; Clock::now() < end;) {
    fs::remove(dir_ / "A.CFG");
    std::vector<std::string> keys;
    std::vector<pid_t> runs;
    for (int i = 0; i < 4; ++i) {
      keys.push_back("RUN" + std::to_string(i));
      runs.push_back(Start(SetKey(keys.back())));
    }
    for (const pid_t run : runs) EXPECT_EQ(Wait(run), 0);
    const std::string after = Get("A.CFG");
    for (const std::string& key : keys) {
      ++updates;
      if (after.find(key + "=1") == std::string::npos) ++lost;
    }
  }
  RecordProperty("updates", updates);
  EXPECT_EQ(lost, 0) << "of " << updates << " updates";
  EXPECT_GT(updates, 0);
  EXPECT_EQ(Names(), std::vector<std::string>{"A.CFG"}) << "each run removed its lock file";
}

// Takes a lock on the whole of the file at `path`, made when missing (owned by `owner`
// when that is not -1), as another program would; the descriptor holds it until closed.
int LockWhole(const std::string& path, short type, uid_t owner = static_cast<uid_t>(-1)) {
  const int fd = open(path.c_str(), O_RDWR | O_CREAT, 0644);
  struct flock whole {};
  whole.l_type = type;
  if (fd < 0 || (owner != static_cast<uid_t>(-1) && fchown(fd, owner, owner) != 0) ||
      fcntl(fd, F_OFD_SETLK, &whole) != 0) {
    ADD_FAILURE() << "cannot lock " << path;
  }
  return fd;
}

// The locks others hold while the owner's runs write and print A.CFG. Another user's
// read lock on the file delays no one; a writer's lock is waited for, then given up. In a
// sticky directory anyone may write, another user's lock file is not used, so a user who
// planted it cannot lock the owner out; the file itself is then held, waiting for writers
// only.
struct HoldCase {
  const char* name;
  bool sticky_directory;  // made as the superuser, another user's lock file planted in it
  std::vector<std::pair<const char*, short>> locks;  // file, lock type
  int status;                                        // of the writing run
};

const HoldCase kHoldCases[] = {
    {"a_reader", false, {{"A.CFG", F_RDLCK}}, 0},
    {"a_writer", false, {{".A.CFG.lock", F_WRLCK}}, 100},
    {"a_planted_lock_file", true, {{".A.CFG.lock", F_WRLCK}, {"A.CFG", F_RDLCK}}, 0},
    {"a_writer_beside_a_planted_lock_file",
     true,
     {{".A.CFG.lock", F_WRLCK}, {"A.CFG", F_WRLCK}},
     100},
};

class ConfwardHolds : public ConfwardRuns, public testing::WithParamInterface<HoldCase> {};

TEST_P(ConfwardHolds, WritersWaitForWritersOnlyAndGiveUpWithAMessage) {
  const HoldCase& c = GetParam();
  if (c.sticky_directory && geteuid() != 0)
    GTEST_SKIP() << "planting another user's file needs the superuser";
  if (c.sticky_directory) fs::permissions(dir_, fs::perms(01777));
  const std::string old = "[S]\r\n\tOLD=1\r\n";
  Put("A.CFG", old);
  std::vector<int> held;
  for (const auto& [file, type] : c.locks) {
    const bool planted = c.sticky_directory && std::string_view(file).ends_with(".lock");
    held.push_back(LockWhole(Path(file), type, planted ? kNobody : static_cast<uid_t>(-1)));
  }
  const int written = Run(SetKey("NEW"), true);
  const std::string out = Get("OUT.TXT");
  // A printing run waits for what a writing one waits for.
  const int printed = c.status == 0 ? Run({"A.CFG", "/P"}) : 0;
  for (const int fd : held) close(fd);
  EXPECT_EQ(written, c.status) << out;
  if (c.status == 0) {
    EXPECT_EQ(printed, 0);
    EXPECT_NE(Get("A.CFG").find("NEW=1"), std::string::npos);
  } else {
    EXPECT_NE(out.find("File in use by another program: A.CFG"), std::string::npos) << out;
    EXPECT_NE(out.find("Disk read error"), std::string::npos) << out;
    EXPECT_EQ(Get("A.CFG"), old);
  }
}

INSTANTIATE_TEST_SUITE_P(Locks, ConfwardHolds, testing::ValuesIn(kHoldCases),
                         [](const testing::TestParamInfo<HoldCase>& info) {
                           return std::string(info.param.name);
                         });

// The kernel drops a lock with its last descriptor, however the program ended: the lock
// file a killed run leaves behind blocks no one, and the next run removes it.
TEST_F(ConfwardRaces, ARunKilledWhileHoldingTheFileBlocksNoLaterRun) {
  Put("A.CFG", "[S]\r\n\tOLD=1\r\n");
  int input[2];
  ASSERT_EQ(pipe(input), 0);
  // It reads the file, so holds it, and waits for a key that never comes.
  const pid_t holder = Start({"A.CFG", "/PAUSE"}, true, input[0]);
  const auto give_up = Clock::now() + std::chrono::seconds(20);
  while (Get("OUT.TXT").find("press a key") == std::string::npos && Clock::now() < give_up) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  kill(holder, SIGKILL);
  Wait(holder);
  close(input[0]);
  close(input[1]);
  ASSERT_TRUE(fs::exists(dir_ / ".A.CFG.lock")) << "the killed run held the file";
  EXPECT_EQ(Run(SetKey("NEW")), 0);
  EXPECT_NE(Get("A.CFG").find("NEW=1"), std::string::npos);
  std::vector<std::string> names = Names();
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"A.CFG", "OUT.TXT"}));
}

// A file big enough that a write takes a while, so that signals land in its middle.
std::string BigSettings() {
  std::string text = "[S]\r\n";
  for (int i = 0; i < 60000; ++i) text += "\tKEY" + std::to_string(i) + "=" + std::string(20, 'v') + "\r\n";
  return text;
}

TEST_F(ConfwardRaces, ASignalAtAnyMomentLeavesTheOldOrTheNewFileAndNothingBesideIt) {
  const std::string old = BigSettings();
  Put("A.CFG", old);
  ASSERT_EQ(Wait(Start(SetKey("NEW"))), 0);
  const std::string updated = Get("A.CFG");
  ASSERT_NE(updated, old);

  const int signals[] = {SIGTERM, SIGINT, SIGHUP, SIGQUIT, SIGKILL};
  std::mt19937 random(12345);
  int tries = 0, ended_early = 0, killed_leftovers = 0;
  for (const auto end = Clock::now() + kLoopTime; Clock::now() < end; ++tries) {
    Put("A.CFG", old);
    const int signal_number = signals[tries % std::size(signals)];
    const pid_t child = Start(SetKey("NEW"));
    std::this_thread::sleep_for(std::chrono::microseconds(random() % 150000));
    kill(child, signal_number);
    const int status = Wait(child);
    if (WIFSIGNALED(status)) ++ended_early;
    const std::string after = Get("A.CFG");
    ASSERT_TRUE(after == old || after == updated) << "try " << tries << ": a cut file of " << after.size() << " bytes";
    std::vector<std::string> names = Names();
    // A signal ends the run before it removes its lock file, which blocks no one.
    std::erase(names, ".A.CFG.lock");
    if (signal_number == SIGKILL && names.size() > 1) {
      // Only the moment between naming the new file and renaming it is open to SIGKILL.
      ++killed_leftovers;
      for (const std::string& name : names) {
        if (name != "A.CFG") fs::remove(dir_ / name);
      }
      continue;
    }
    ASSERT_EQ(names, std::vector<std::string>{"A.CFG"}) << "try " << tries << ", signal " << signal_number;
  }
  RecordProperty("tries", tries);
  RecordProperty("ended_early", ended_early);
  RecordProperty("killed_leftovers", killed_leftovers);
  std::printf("%d signals sent, %d ended a run early, %d kills left a name behind\n", tries, ended_early,
              killed_leftovers);
  EXPECT_GT(ended_early, 0);
}

// A file with a second hard link is written over in place, as one in a directory the user
// may not write is; the ending signals wait over that write too, so no signal leaves it
// with the new size and old bytes from some point on. Each signal goes the moment the
// file starts to change (its room reserved, so its size changed).
TEST_F(ConfwardRaces, ASignalDuringAWriteInPlaceLeavesTheOldOrTheNewFile) {
  const std::string old = BigSettings();
  Put("A.CFG", old);
  fs::create_hard_link(dir_ / "A.CFG", dir_ / "B.CFG");
  ASSERT_EQ(Run(SetKey("NEW")), 0);
  const std::string updated = Get("A.CFG");
  ASSERT_NE(updated.size(), old.size());

  const int signals[] = {SIGTERM, SIGINT, SIGHUP, SIGQUIT};
  int tries = 0, caught_changing = 0;
  for (const auto end = Clock::now() + kLoopTime; Clock::now() < end; ++tries) {
    Put("A.CFG", old);  // through the same inode, so B.CFG stays a link to it
    const pid_t child = Start(SetKey("NEW"));
    const auto give_up = Clock::now() + std::chrono::seconds(20);
    int status = 0;
    while (fs::file_size(dir_ / "A.CFG") == old.size() && waitpid(child, &status, WNOHANG) == 0 &&
           Clock::now() < give_up) {
    }
    if (fs::file_size(dir_ / "A.CFG") != old.size()) ++caught_changing;
    kill(child, signals[tries % std::size(signals)]);
    Wait(child);
    const std::string after = Get("A.CFG");
    ASSERT_TRUE(after == old || after == updated)
        << "try " << tries << ": a mixed file of " << after.size() << " bytes";
    ASSERT_EQ(fs::hard_link_count(dir_ / "A.CFG"), 2u);
  }
  RecordProperty("tries", tries);
  RecordProperty("caught_changing", caught_changing);
  EXPECT_GT(caught_changing, 0);
}

}  // namespace
}  // namespace suite_test
