// CONFWARD with others about: two runs changing one file at the same moment both keep
// their update, a file held too long by another program is given up with a message, and
// a signal at any moment of a write leaves the old file or the new one, whole, and
// nothing beside it. The races and the kills run in loops bounded in time.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace suite_test {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr auto kLoopTime = std::chrono::seconds(3);

class ConfwardRaces : public testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("confward-races-" + std::to_string(getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  void Put(const std::string& name, const std::string& bytes) const {
    std::ofstream(dir_ / name, std::ios::binary) << bytes;
  }
  std::string Get(const std::string& name) const {
    std::ifstream in(dir_ / name, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
  }
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir_)) names.push_back(entry.path().filename().string());
    return names;
  }

  // Starts CONFWARD in the directory, its output thrown away (or into OUT.TXT).
  pid_t Start(const std::vector<std::string>& args, bool keep_output = false) const {
    const pid_t child = fork();
    if (child != 0) return child;
    const int out = keep_output ? open((dir_ / "OUT.TXT").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600)
                                : open("/dev/null", O_WRONLY);
    if (out < 0 || dup2(out, STDOUT_FILENO) < 0 || chdir(dir_.c_str()) != 0) _exit(127);
    std::vector<char*> argv{const_cast<char*>(CONFWARD)};
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    execv(CONFWARD, argv.data());
    _exit(127);
  }

  static int Wait(pid_t child) {
    int status = 0;
    waitpid(child, &status, 0);
    return status;
  }

  fs::path dir_;
};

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

TEST_F(ConfwardRaces, AFileHeldLongerThanTheWaitIsGivenUpWithAMessage) {
  const std::string old = "[S]\r\n\tOLD=1\r\n";
  Put("A.CFG", old);
  // Another program holds the file, as a CONFWARD busy with it would.
  const int held = open((dir_ / "A.CFG").c_str(), O_RDWR);
  struct flock whole {};
  whole.l_type = F_WRLCK;
  ASSERT_EQ(fcntl(held, F_OFD_SETLK, &whole), 0);
  const int status = Wait(Start(SetKey("NEW"), true));
  close(held);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 100);
  const std::string out = Get("OUT.TXT");
  EXPECT_NE(out.find("File in use by another program: A.CFG"), std::string::npos) << out;
  EXPECT_NE(out.find("Disk read error"), std::string::npos) << out;
  EXPECT_EQ(Get("A.CFG"), old);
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

}  // namespace
}  // namespace suite_test
