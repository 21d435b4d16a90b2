// The display state a program leaves for the next one: its file's bytes, what is refused,
// where it is kept (per terminal session, the files of ended sessions removed), and the
// Linux console's map of code page 437.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "bios_data_area.h"
#include "display_state.h"
#include "linux_console_font.h"
#include "vga.h"
#include "video_bios.h"

namespace {

using namespace velkore::machine;
namespace bda = velkore::machine::bda;

class DisplayState : public testing::Test {
 protected:
  void SetUp() override { video::PowerOn(); }
};

// A display that differs from power-on in every part the state keeps.
void ChangeEverything() {
  std::vector<std::uint8_t> glyphs(256 * 8, 0x5A);
  video::LoadUserFont(glyphs.data(), 8, 256, 0, 0, true);
  video::SetPaletteRegister(3, 0x2A);
  const std::uint8_t dac[3] = {1, 2, 3};
  video::SetDacBlock(200, 1, dac);
  video::SetBlink(false);
  video::SetCursorShape(0x0102);
}

TEST_F(DisplayState, AppliedStateIsTheDisplayItWasTakenFrom) {
  ChangeEverything();
  const std::vector<std::uint8_t> kept = display_state::Encode();
  video::PowerOn();
  ASSERT_NE(display_state::Encode(), kept);
  ASSERT_TRUE(display_state::Apply(kept));
  EXPECT_EQ(display_state::Encode(), kept);
  EXPECT_EQ(bda::Word(bda::kCharHeight), 8);
  EXPECT_EQ(bda::Byte(bda::kRowsMinusOne), 49);
  EXPECT_EQ(vga::State().font[0][0x41 * 32 + 7], 0x5A);
  EXPECT_EQ(vga::ReadCrtc(vga::kCrtcMaxScanLine), 7);
}

TEST_F(DisplayState, DamagedStatesAreRefusedAndChangeNothing) {
  ChangeEverything();
  const std::vector<std::uint8_t> good = display_state::Encode();
  struct Damage {
    const char* name;
    std::size_t at;  // byte changed to `value`; past the end: the size changes instead
    std::uint8_t value;
  };
  // Offsets: magic 0-7, version 8, mode 9, height 10, cursor 11-12, control 13, flags 14,
  // palette 15-30, overscan 31, DAC 32-799, font 800 on.
  const Damage damages[] = {
      {"magic", 0, 'X'},          {"version", 8, 2},       {"mode 4", 9, 4},
      {"mode 80h", 9, 0x83},      {"height 0", 10, 0},     {"height 33", 10, 33},
      {"flags", 14, 0x08},        {"palette 64", 20, 64},  {"DAC 64", 500, 64},
  };
  video::PowerOn();
  const std::vector<std::uint8_t> fresh = display_state::Encode();
  for (const Damage& d : damages) {
    SCOPED_TRACE(d.name);
    std::vector<std::uint8_t> bytes = good;
    bytes[d.at] = d.value;
    EXPECT_FALSE(display_state::Apply(bytes));
    EXPECT_EQ(display_state::Encode(), fresh);
  }
  for (std::size_t size : {std::size_t{0}, good.size() - 1, good.size() + 1}) {
    std::vector<std::uint8_t> bytes = good;
    bytes.resize(size);
    EXPECT_FALSE(display_state::Apply(bytes)) << size;
  }
  std::vector<std::uint8_t> graphics = good;
  graphics[9] = 0x13;
  graphics[10] = 16;
  EXPECT_FALSE(display_state::Apply(graphics)) << "mode 13h has 8 lines";
  graphics[10] = 8;
  EXPECT_TRUE(display_state::Apply(graphics));
  EXPECT_EQ(bda::Byte(bda::kVideoMode), 0x13);
}

TEST(DisplayStatePlace, FileNamesAndSettings) {
  EXPECT_EQ(display_state::FileNameForTerminal("display-", "/dev/pts/3"), "display-pts-3");
  EXPECT_EQ(display_state::FileNameForTerminal("console-font-", "/dev/tty2"), "console-font-tty2");
  setenv("VPC_MACHINE_STATE", "/somewhere/state", 1);
  EXPECT_EQ(display_state::StatePath(), "/somewhere/state");
  setenv("VPC_MACHINE_STATE", "off", 1);
  EXPECT_EQ(display_state::StatePath(), "");
  unsetenv("VPC_MACHINE_STATE");

  const display_state::TerminalSession session{"/dev/pts/3", 812, 40213};
  EXPECT_EQ(display_state::FileNameForSession(session), "display-pts-3-812-40213");
  display_state::TerminalSession later_leader = session;
  later_leader.leader_start += 1;
  EXPECT_NE(display_state::FileNameForSession(later_leader),
            display_state::FileNameForSession(session));
}

// Above the kernel's largest process id (4,194,304), so it never names a process.
constexpr pid_t kNoProcess = std::numeric_limits<pid_t>::max();

TEST(DisplayStatePlace, StartTimeIsReadPastAnyCommandName) {
  const std::optional<std::uint64_t> start = display_state::ProcessStartTime(getpid());
  ASSERT_TRUE(start.has_value());
  char name[16] = {};
  prctl(PR_GET_NAME, name);
  prctl(PR_SET_NAME, ") 1 2 (x");  // what a careless split of /proc/PID/stat trips on
  EXPECT_EQ(display_state::ProcessStartTime(getpid()), start);
  prctl(PR_SET_NAME, name);
  EXPECT_EQ(display_state::ProcessStartTime(kNoProcess), std::nullopt);
}

// A private directory standing for the runtime directory, removed with what it holds.
class RuntimeFixture {
 public:
  RuntimeFixture() {
    std::string pattern = (std::filesystem::temp_directory_path() / "vpc-runtime-XXXXXX").string();
    if (mkdtemp(pattern.data()) != nullptr) path = pattern;
  }
  ~RuntimeFixture() {
    std::error_code ignored;
    if (!path.empty()) std::filesystem::remove_all(path, ignored);
  }
  RuntimeFixture(const RuntimeFixture&) = delete;
  RuntimeFixture& operator=(const RuntimeFixture&) = delete;

  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(path)) {
      names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }

  std::string path;
};

TEST(DisplayStatePlace, FilesOfEndedSessionsAreRemovedAndNoOthers) {
  RuntimeFixture runtime;
  ASSERT_FALSE(runtime.path.empty());
  const std::string self = std::to_string(getpid());
  const std::uint64_t start = display_state::ProcessStartTime(getpid()).value();
  const std::string gone = std::to_string(kNoProcess);
  struct Case {
    std::string name;
    bool kept;
  };
  const Case cases[] = {
      {"display-pts-3-" + self + "-" + std::to_string(start), true},       // its leader lives
      {"display-pts-4-" + self + "-" + std::to_string(start + 1), false},  // id reused
      {"display-pts-5-" + gone + "-40213", false},                         // leader gone
      {"display-pts-6-" + gone + "-40213.Xa9c2Q", true},  // a write's temporary file
      {"display-pts-6-0" + gone + "-40213", true},        // not how numbers are written
      {"display-pts-3", true},
      {"display-notes", true},
      {"console-font-pts-5-" + gone + "-40213", true},
  };
  for (const Case& c : cases) std::ofstream(runtime.path + "/" + c.name) << "x";
  // A link or a directory under a stale name is not what this machine writes.
  const std::string target = runtime.path + "/target";
  std::ofstream(target) << "keep";
  const std::string link = "display-pts-7-" + gone + "-1";
  const std::string directory = "display-pts-8-" + gone + "-1";
  std::filesystem::create_symlink(target, runtime.path + "/" + link);
  std::filesystem::create_directory(runtime.path + "/" + directory);

  display_state::RemoveEndedSessions(runtime.path);

  for (const Case& c : cases) {
    EXPECT_EQ(std::filesystem::exists(runtime.path + "/" + c.name), c.kept) << c.name;
  }
  EXPECT_TRUE(std::filesystem::is_symlink(runtime.path + "/" + link));
  EXPECT_TRUE(std::filesystem::is_directory(runtime.path + "/" + directory));
  std::string kept_target;
  std::ifstream(target) >> kept_target;
  EXPECT_EQ(kept_target, "keep");
}

// Runs `body` as the leader of a new session whose controlling terminal is `terminal`,
// and returns its exit status.
template <typename Body>
int RunAsSession(const std::string& terminal, Body body) {
  const pid_t child = fork();
  if (child == 0) {
    setsid();
    const int fd = open(terminal.c_str(), O_RDWR);
    if (fd < 0 || ioctl(fd, TIOCSCTTY, 0) != 0 || dup2(fd, STDIN_FILENO) < 0) _exit(100);
    _exit(body());
  }
  int status = -1;
  waitpid(child, &status, 0);
  return status;
}

// In a child of this process (the same session): whether it powers on with `expected`.
int PowersOnWith(const std::vector<std::uint8_t>& expected) {
  const pid_t child = fork();
  if (child == 0) {
    PowerOnDisplay();
    _exit(display_state::Encode() == expected ? 0 : 1);
  }
  int status = -1;
  waitpid(child, &status, 0);
  return status;
}

TEST(DisplayStatePlace, KeptStateBelongsToTheTerminalSession) {
  RuntimeFixture runtime;
  ASSERT_FALSE(runtime.path.empty());
  int master = -1, slave = -1;
  char terminal[64] = {};
  ASSERT_EQ(openpty(&master, &slave, terminal, nullptr, nullptr), 0);
  const char* user_setting = std::getenv("XDG_RUNTIME_DIR");
  const std::optional<std::string> user_runtime =
      user_setting != nullptr ? std::optional<std::string>(user_setting) : std::nullopt;
  setenv("XDG_RUNTIME_DIR", runtime.path.c_str(), 1);
  unsetenv("VPC_MACHINE_STATE");
  video::PowerOn();
  const std::vector<std::uint8_t> fresh = display_state::Encode();
  ChangeEverything();
  const std::vector<std::uint8_t> changed = display_state::Encode();

  // A program changes the display; the next one in the same session powers on with it.
  const auto keep_changed = [&] {
    PowerOnDisplay();
    ChangeEverything();
    KeepDisplayState();
    return PowersOnWith(changed);
  };
  EXPECT_EQ(RunAsSession(terminal, keep_changed), 0);
  const std::vector<std::string> first_session = runtime.Names();
  ASSERT_EQ(first_session.size(), 1u);
  const std::string terminal_prefix =
      display_state::FileNameForTerminal("display-", terminal) + "-";
  EXPECT_TRUE(first_session[0].starts_with(terminal_prefix)) << first_session[0];

  // A new session on the same terminal powers on fresh, and its write removes the file
  // the ended session left.
  const auto fresh_then_keep = [&] { return PowersOnWith(fresh) == 0 ? keep_changed() : 1; };
  EXPECT_EQ(RunAsSession(terminal, fresh_then_keep), 0);
  const std::vector<std::string> second_session = runtime.Names();
  EXPECT_EQ(second_session.size(), 1u);
  EXPECT_NE(second_session, first_session);

  if (user_runtime) {
    setenv("XDG_RUNTIME_DIR", user_runtime->c_str(), 1);
  } else {
    unsetenv("XDG_RUNTIME_DIR");
  }
  close(master);
  close(slave);
}

TEST(LinuxConsoleFont, MapGivesEachCharacterItsCodePage437Glyph) {
  const std::vector<ConsoleMapEntry> map = Cp437ConsoleMap();
  ASSERT_EQ(map.size(), 255u);
  const auto glyph_of = [&](char16_t c) {
    for (const ConsoleMapEntry& e : map) {
      if (e.unicode == c) return int{e.glyph};
    }
    return -1;
  };
  EXPECT_EQ(glyph_of(u'A'), 0x41);
  EXPECT_EQ(glyph_of(u'\u263A'), 0x01);  // white smiling face
  EXPECT_EQ(glyph_of(u'\u2554'), 0xC9);  // double down and right
  EXPECT_EQ(glyph_of(u'\u00A0'), 0xFF);
  EXPECT_EQ(glyph_of(u'\0'), -1);
}

}  // namespace
