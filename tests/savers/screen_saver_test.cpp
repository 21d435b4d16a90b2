// The run loop: the warm-up, the input that ends a saver, and the screen given back.
#include "screen_saver.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "host_input.h"
#include "life_saver.h"
#include "machine_clock.h"
#include "machine_fixture.h"
#include "mouse_driver.h"
#include "text_screen.h"
#include "timer.h"
#include "video_bios.h"

namespace {

using namespace velkore;

// A saver that notes what it saw. Should the input that ends it never come, it types a
// key of its own after 400 ticks, so a fault fails the test instead of hanging it.
class TProbeSaver : public TScreenSaver {
 public:
  explicit TProbeSaver(bool consume_keys) : consume_keys_(consume_keys) {}
  ~TProbeSaver() override { TearDown(); }
  void Start() override {
    TScreenSaver::Start();
    start_tick = machine::timer::RunningTicks();
  }
  void Step() override {
    TScreenSaver::Step();
    if (!forced && machine::timer::RunningTicks() > start_tick + 400) {
      forced = true;
      PutCommand(CommandTimer, nullptr);
    }
  }
  void HandleEvent(TEvent& e) override {
    if (e.What == EventNone) return;
    ended_by = e.What;
    if (consume_keys_ && e.What == EventKey) {
      ++keys_consumed;
      ClearEvent(e);
    }
  }
  std::int64_t start_tick = 0;
  bool forced = false;
  std::uint16_t ended_by = EventNone;
  int keys_consumed = 0;

 private:
  bool consume_keys_;
};

// LIFESAV, watching whether the mouse pointer ever shows over its picture.
class TPointerWatch : public TLifeSaver {
 public:
  ~TPointerWatch() override { TearDown(); }
  void Step() override {
    TLifeSaver::Step();
    stepped_in_graphics = stepped_in_graphics || !machine::video::IsTextMode();
    pointer_seen = pointer_seen || machine::mouse::PointerForPicture().shown;
  }
  bool stepped_in_graphics = false, pointer_seen = false;
};

class ScreenSaverTest : public suite_test::EventsTest {
 protected:
  void SetUp() override {
    EventsTest::SetUp();
    machine::clock::SetRate(20);
    WarmUpTicks = 0;
    LastWarmUpTick = 0;
  }
  void TearDown() override {
    machine::StopInputScript();
    machine::clock::SetRate(1);
    EventsTest::TearDown();
  }
};

TEST_F(ScreenSaverTest, KeyInTheFirstSecondIsDroppedKeyAfterTwoSecondsEndsIt) {
  machine::UseInputScript("x wait:9 y wait:27 z");
  TProbeSaver saver(false);
  saver.Run();
  EXPECT_FALSE(saver.forced);
  EXPECT_EQ(saver.ended_by, EventKey);
  EXPECT_GE(machine::timer::RunningTicks() - saver.start_tick, 36);
}

// The user asking for the end is no jolt from the start: no warm-up holds it back.
TEST_F(ScreenSaverTest, ClosingTheWindowEndsItAlsoInTheFirstSecond) {
  machine::UseInputScript("close");
  TProbeSaver saver(false);
  saver.Run();
  EXPECT_FALSE(saver.forced);
  EXPECT_EQ(saver.ended_by, EventCommand);
}

TEST_F(ScreenSaverTest, ConsumedKeysKeepItRunningAMouseMoveEndsIt) {
  machine::UseInputScript("wait:30 a b c mouse:20,5");
  TProbeSaver saver(true);
  saver.Run();
  EXPECT_FALSE(saver.forced);
  EXPECT_EQ(saver.keys_consumed, 3);
  EXPECT_EQ(saver.ended_by, EventMouseMove);
}

TEST_F(ScreenSaverTest, GraphicsSaverGivesTheScreenBackAsItWas) {
  TextAttr = 0x1E;
  GotoXY(3, 4);
  WriteText(ShortText("the screen before"));
  GotoXY(7, 9);
  SetCursorShape(0x0007);
  std::vector<std::uint8_t> before(static_cast<std::size_t>(ScreenBytes()));
  SetDrawTarget(before.data());
  CopyFromScreen();
  SetDrawTarget(nullptr);
  const std::uint16_t mode = VideoMode;

  machine::UseInputScript("wait:30 mouse:10,10");
  auto* saver = new TPointerWatch;
  saver->Run();
  EXPECT_TRUE(saver->stepped_in_graphics);
  EXPECT_FALSE(saver->pointer_seen) << "the mouse is off while a saver runs";
  delete saver;

  std::vector<std::uint8_t> after(before.size());
  SetDrawTarget(after.data());
  CopyFromScreen();
  SetDrawTarget(nullptr);
  EXPECT_EQ(after, before);
  EXPECT_EQ(VideoMode, mode);
  EXPECT_TRUE(machine::video::IsTextMode());
  EXPECT_EQ(WhereX(), 7);
  EXPECT_EQ(WhereY(), 9);
  EXPECT_EQ(GetCursorShape(), 0x0007);
  EXPECT_EQ(machine::video::GetCursor(0).row, 8);
  EXPECT_EQ(machine::video::GetCursor(0).column, 6);
}

}  // namespace
