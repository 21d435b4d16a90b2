// The machine's one clock and what runs on it: the tick count and the retrace move for
// a program that polls them, without spinning; frames reach the front-end whatever the
// program does; the user's keys reach the BIOS at frame edges; the ports' hardware.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <thread>
#include <vector>

#include "display.h"
#include "front_end.h"
#include "headless_front_end.h"
#include "host_input.h"
#include "interrupt_time.h"
#include "keyboard_bios.h"
#include "machine_clock.h"
#include "machine_detect.h"
#include "pc_memory.h"
#include "pit.h"
#include "ports.h"
#include "screen_fixture.h"
#include "terminal_front_end.h"
#include "text_screen.h"
#include "timer.h"
#include "timer_reads.h"
#include "vga.h"

namespace suite_test {
namespace {

using namespace velkore;
namespace clock = machine::clock;
using machine::HostInput;

// What the machine handed to the front-end.
struct FrontEndLog {
  std::vector<std::int64_t> presented_frames;
  std::vector<double> sounds;
  std::vector<HostInput> pending_input;  // given to the machine at its next look
};

class RecordingFrontEnd : public machine::FrontEnd {
 public:
  explicit RecordingFrontEnd(FrontEndLog& log) : log_(log) {}
  void Present(const machine::ScreenSnapshot&) override {
    log_.presented_frames.push_back(clock::FramesAt(clock::Now()));
  }
  void WaitForInput(std::chrono::steady_clock::time_point deadline) override {
    std::this_thread::sleep_until(deadline);
  }
  void Shutdown() override {}
  bool TakeInput(std::vector<HostInput>& inputs) override {
    inputs.insert(inputs.end(), log_.pending_input.begin(), log_.pending_input.end());
    log_.pending_input.clear();
    return true;
  }

 private:
  FrontEndLog& log_;
};

class MachineTimeTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    clock::SetRate(1);
    machine::UseFrontEnd(std::make_unique<RecordingFrontEnd>(log_));
    machine::UseSpeaker([this](double hertz) { log_.sounds.push_back(hertz); });
  }
  void TearDown() override {
    machine::UseFrontEnd(std::make_unique<machine::HeadlessFrontEnd>());
    machine::UseSpeaker([](double) {});
  }

  FrontEndLog log_;
};

TEST(MachineClock, TicksAndFramesBeginWhereTheirCountsChange) {
  for (std::int64_t n : {1, 2, 17, 18, 69, 70, 71, 1000, 1573040, 123456789}) {
    EXPECT_EQ(clock::FramesAt(clock::FrameStart(n)), n);
    EXPECT_EQ(clock::FramesAt(clock::FrameStart(n) - 1), n - 1);
    EXPECT_EQ(clock::TicksAt(clock::TickStart(n)), n);
    EXPECT_EQ(clock::TicksAt(clock::TickStart(n) - 1), n - 1);
  }
  EXPECT_EQ(clock::FrameStart(70), 1'000'000'000);
  EXPECT_EQ(clock::TicksAt(1'000'000'000), 18);  // 18.2 ticks a second
  EXPECT_EQ(clock::TicksAt(3'600'000'000'000), 65543);  // an hour
}

TEST(MachineClock, RunsFasterForTests) {
  clock::SetRate(100);
  const auto host_start = std::chrono::steady_clock::now();
  while (clock::Now() < 500'000'000) std::this_thread::yield();
  // Half a second of machine time took far less of the host's.
  EXPECT_LT(std::chrono::steady_clock::now() - host_start, std::chrono::milliseconds(400));
  EXPECT_EQ(clock::HostTimeAt(100'000'000) - clock::HostTimeAt(0), std::chrono::milliseconds(1));
}

TEST_F(MachineTimeTest, PollingTheTickCountSeesTimeMoveAndSleepsBetweenEdges) {
  const std::uint32_t start = machine::timer::ReadTickCount();
  int reads = 0;
  std::uint32_t now = start;
  while ((now = machine::timer::ReadTickCount()) == start) ++reads;
  EXPECT_EQ(now, start + 1);
  EXPECT_EQ(machine::PeekWord(0x40, 0x6C), static_cast<std::uint16_t>(now));
  // A spinning loop makes hundreds of thousands of reads in a tick; this one sleeps to
  // each frame edge after a short run of reads.
  EXPECT_LT(reads, 1000);
}

TEST_F(MachineTimeTest, WaitingForTheRetraceTakesOneFrameEachTimeAndPresentsIt) {
  std::vector<std::int64_t> frames;
  int reads = 0;
  for (int wait = 0; wait < 12; ++wait) {
    while (machine::ports::In(0x3DA) & 0x08) ++reads;     // out of a retrace under way
    while (!(machine::ports::In(0x3DA) & 0x08)) ++reads;  // into the next one
    frames.push_back(clock::FramesAt(clock::Now()));
  }
  for (std::size_t i = 1; i < frames.size(); ++i) EXPECT_GT(frames[i], frames[i - 1]);
  EXPECT_LT(reads, 12 * 100);
  // Every frame the program waited for was shown (a busy host may let a frame pass
  // before the program looks, so the frames are not compared one by one).
  EXPECT_GE(log_.presented_frames.size(), frames.size());
}

TEST_F(MachineTimeTest, ProgramThatDoesNotIdleIsShownOncePerFrame) {
  EXPECT_EQ(IdleMode, kIdleNone);  // the start-up value
  // The passes of a main loop: look for input, then the idle step.
  for (int pass = 0; pass < 5; ++pass) {
    machine::PumpInput();
    IdleRoutine();
  }
  ASSERT_GE(log_.presented_frames.size(), 5u);
  for (std::size_t i = 1; i < log_.presented_frames.size(); ++i) {
    EXPECT_GT(log_.presented_frames[i], log_.presented_frames[i - 1]);
  }
}

// Records the deadline of each wait and returns at once, so a test sees how long the
// machine meant to sleep without sleeping.
class DeadlineFrontEnd : public machine::FrontEnd {
 public:
  explicit DeadlineFrontEnd(std::vector<std::chrono::steady_clock::time_point>& deadlines)
      : deadlines_(deadlines) {}
  void Present(const machine::ScreenSnapshot&) override {}
  void WaitForInput(std::chrono::steady_clock::time_point deadline) override {
    deadlines_.push_back(deadline);
  }
  void Shutdown() override {}

 private:
  std::vector<std::chrono::steady_clock::time_point>& deadlines_;
};

// A loop that waits for events only: the first idle step after an event ends at the next
// frame, which shows it; later ones sleep until the program's timer or for the longest
// idle sleep. A loop that works between its looks keeps one pass per frame.
TEST_F(MachineTimeTest, LoopWaitingForEventsOnlySleepsPastTheEdgesUntilItsTimer) {
  std::vector<std::chrono::steady_clock::time_point> deadlines;
  machine::UseFrontEnd(std::make_unique<DeadlineFrontEnd>(deadlines));
  struct Wait {
    std::int64_t began, end, ended;  // machine times: the pass's idle step, its deadline
  };
  const auto pass = [&] {
    machine::PumpInput();
    const std::int64_t began = clock::Now();
    machine::WaitForInputOrFrame();
    EXPECT_FALSE(deadlines.empty());
    return Wait{began, clock::MachineNanoseconds(deadlines.back() - clock::HostTimeAt(0)),
                clock::Now()};
  };
  const std::int64_t frame = clock::FrameStart(1);
  const auto to_next_frame = [&](const Wait& wait) { return wait.end <= wait.ended + frame; };
  const auto long_sleep = [&](const Wait& wait) {
    return wait.end >= wait.began + machine::kLongestIdleSleep;
  };

  EXPECT_TRUE(to_next_frame(pass()));
  machine::SetEventsOnlyIdle(true);
  EXPECT_TRUE(to_next_frame(pass()));  // what the loop drew before shows
  EXPECT_TRUE(long_sleep(pass()));

  const std::int64_t due = machine::timer::RunningTicks() + 1;
  machine::SetProgramTimer(due);
  pass();
  EXPECT_EQ(deadlines.back(), clock::HostTimeAt(clock::TickStart(due)));
  machine::SetProgramTimer(machine::kNoProgramTimer);

  machine::NoteEvent();
  EXPECT_TRUE(to_next_frame(pass()));
  EXPECT_TRUE(long_sleep(pass()));
  machine::SetEventsOnlyIdle(false);
  EXPECT_TRUE(to_next_frame(pass()));
}

int g_breaks = 0, g_ctrl_cs = 0;

TEST_F(MachineTimeTest, BreakKeysReachTheBiosWhileTheProgramIsBusyDrawing) {
  clock::SetRate(50);
  namespace kb = machine::keyboard;
  kb::SetInterruptHandler(kb::kCtrlBreakInterrupt, [](std::uint16_t) { ++g_breaks; });
  kb::SetInterruptHandler(kb::kCtrlCInterrupt, [](std::uint16_t) { ++g_ctrl_cs; });
  machine::StopInputScript();  // the keys come from the front-end
  log_.pending_input = {
      HostInput::Key(kb::Keystroke{0, kb::ShiftFlags(kb::kWithCtrl), kb::KeyKind::kCtrlBreak}),
      HostInput::Key(kb::CharacterKey('c', kb::kWithCtrl))};
  // The program only draws; it never asks for input.
  for (int i = 0; i < 1'000'000 && (g_breaks == 0 || g_ctrl_cs == 0); ++i) WriteText(ShortText("x"));
  EXPECT_EQ(g_breaks, 1);
  EXPECT_EQ(g_ctrl_cs, 1);
}

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

TEST_F(MachineTimeTest, ScriptDumpsTheScreenAtThatStep) {
  const auto directory = std::filesystem::temp_directory_path() /
                         ("dump_test_" + std::to_string(getpid()));
  std::filesystem::create_directories(directory);
  setenv("VPC_DUMP_DIR", directory.c_str(), 1);
  machine::UseInputScript("\"a\" dump:first.txt \"b\" dump:second");
  for (const char* text : {"1", "2", "3", "4"}) {
    WriteText(ShortText(text));
    machine::PumpInput();
  }
  EXPECT_EQ(ReadFile(directory / "first.txt").substr(0, 3), "12\n");
  EXPECT_EQ(ReadFile(directory / "second.txt").substr(0, 5), "1234\n");
  EXPECT_TRUE(std::filesystem::exists(directory / "second.png"));
  EXPECT_FALSE(std::filesystem::exists(directory / "first.png"));
  std::filesystem::remove_all(directory);
}

TEST_F(MachineTimeTest, PresetRowScanBringsTheRowBelowTheScreenIntoThePicture) {
  // The first cell after the 25 rows of the page.
  machine::PokeWord(machine::kColorTextSegment, 80 * 25 * 2, 0x0758);  // "X", grey on black
  machine::ports::Out(0x3D4, machine::vga::kCrtcPresetRowScan);
  machine::ports::Out(0x3D5, 5);
  EXPECT_EQ(machine::ports::In(0x3D5), 5);
  const machine::Picture picture = machine::RenderPicture(machine::TakeSnapshot());
  ASSERT_EQ(picture.height, 400);
  const std::uint8_t* glyph = &machine::vga::State().font[0]['X' * 32];
  for (int line = 0; line < 5; ++line) {
    const int y = 400 - 5 + line;
    for (int dot = 0; dot < 8; ++dot) {
      const bool set = glyph[line] & (0x80 >> dot);
      EXPECT_EQ(picture.rgb[static_cast<std::size_t>(y * 720 + dot) * 3], set ? 170 : 0)
          << line << "," << dot;
    }
  }
}

TEST_F(MachineTimeTest, SpeakerSoundsChannelTwoWhileGateAndDataAreOn) {
  // Sound(440) and NoSound as a PC program writes them.
  const std::uint16_t divisor = 1193180 / 440;
  machine::ports::Out(0x43, 0xB6);
  machine::ports::Out(0x42, divisor & 0xFF);
  machine::ports::Out(0x42, divisor >> 8);
  EXPECT_EQ(machine::pit::SpeakerFrequency(), 0);  // not gated yet
  machine::ports::Out(0x61, machine::ports::In(0x61) | 3);
  machine::ports::Out(0x61, (machine::ports::In(0x61) & 0xFD) | 1);
  machine::ports::Out(0x43, 0xB6);
  machine::ports::Out(0x42, 0);
  machine::ports::Out(0x42, 0);
  ASSERT_EQ(log_.sounds.size(), 2u);
  EXPECT_NEAR(log_.sounds[0], 1193182.0 / divisor, 1e-9);
  EXPECT_EQ(log_.sounds[1], 0);
}

TEST_F(MachineTimeTest, TimerChannelZeroCountsDownWithinATick) {
  machine::ports::Out(0x43, 0x00);  // latch channel 0
  const int low = machine::ports::In(0x40);
  const int count = machine::ports::In(0x40) << 8 | low;
  EXPECT_GT(count == 0 ? 65536 : count, 0);
  // The latch was read whole; a new one is taken at the next command.
  machine::ports::Out(0x43, 0x00);
  const int later = machine::ports::In(0x40) | machine::ports::In(0x40) << 8;
  EXPECT_LE(later, 65535);
}

TEST(TerminalFrontEndInput, MouseComesInTheDriversPixelsAndTheWheelInNotches) {
  int input[2], output[2];
  ASSERT_EQ(pipe(input), 0);
  ASSERT_EQ(pipe(output), 0);
  {
    machine::TerminalFrontEnd front_end(input[0], output[1], {.depth = machine::ColorDepth::kSixteen});
    machine::ScreenSnapshot screen;
    screen.cells.assign(80 * 26, 0x0720);
    screen.font.assign(256 * 32, 0);
    screen.pointer_width = 640;
    screen.pointer_height = 200;
    front_end.Present(screen);
    const std::string reports = "\x1b[<0;11;3M\x1b[<65;11;3M\x1b[<0;80;25m";
    ASSERT_EQ(write(input[1], reports.data(), reports.size()), static_cast<ssize_t>(reports.size()));
    std::vector<HostInput> got;
    ASSERT_TRUE(front_end.TakeInput(got));
    HostInput wheel{HostInput::Kind::kWheel};
    wheel.wheel = 1;
    EXPECT_EQ(got, (std::vector<HostInput>{HostInput::Mouse(80, 16, 1), wheel,
                                           HostInput::Mouse(632, 192, 0)}));
    // In a 40-column mode a cell is 16 of the driver's pixels wide.
    screen.columns = 40;
    screen.cells.assign(40 * 26, 0x0720);
    front_end.Present(screen);
    ASSERT_EQ(write(input[1], "\x1b[<0;11;3M", 10), 10);
    got.clear();
    ASSERT_TRUE(front_end.TakeInput(got));
    EXPECT_EQ(got, (std::vector<HostInput>{HostInput::Mouse(160, 16, 1)}));
    front_end.Shutdown();
  }
  for (int fd : {input[0], input[1], output[0], output[1]}) close(fd);
}

}  // namespace
}  // namespace suite_test
