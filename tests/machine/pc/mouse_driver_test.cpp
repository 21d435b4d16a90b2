// The mouse driver's pointer against the host's: a program that never sets the position
// sees the host's, and a set position makes later host moves count from it.
#include "mouse_driver.h"

#include <gtest/gtest.h>

#include <vector>

#include "machine.h"
#include "video_bios.h"

namespace {

namespace mouse = velkore::machine::mouse;

struct Seen {
  std::uint16_t conditions, x, y;
};
std::vector<Seen> g_seen;

void Record(std::uint16_t conditions, std::uint16_t, std::uint16_t x, std::uint16_t y) {
  g_seen.push_back({conditions, x, y});
}

class MouseDriver : public testing::Test {
 protected:
  void SetUp() override {
    velkore::machine::ResetMachineForTests();
    velkore::machine::video::SetMode(3);  // 80 x 25: 640 x 200 pixels, 8 to a cell
    mouse::SetInstalled(true);
    std::uint16_t buttons = 0;
    mouse::Reset(buttons);
    mouse::EventHandler handler = Record;
    std::uint16_t mask = 0xFFFF;
    mouse::ExchangeHandler(handler, mask);
    g_seen.clear();
  }
  void TearDown() override {
    std::uint16_t buttons = 0;
    mouse::Reset(buttons);  // takes the handler out
  }
  static std::pair<int, int> Position() {
    const mouse::State state = mouse::GetState();
    return {state.x, state.y};
  }
};

TEST_F(MouseDriver, FollowsTheHostUntilAPositionIsSet) {
  mouse::Report(100, 40, 0);
  EXPECT_EQ(Position(), std::make_pair(100, 40));
  mouse::Report(8, 192, 0);
  EXPECT_EQ(Position(), std::make_pair(8, 192));
}

TEST_F(MouseDriver, CountsHostMovesFromASetPosition) {
  mouse::Report(100, 40, 0);
  mouse::SetPosition(320, 96);
  EXPECT_EQ(Position(), std::make_pair(320, 96));
  g_seen.clear();
  mouse::Report(100, 40 + 3 * 8, 0);  // the host pointer three rows down
  ASSERT_EQ(g_seen.size(), 1u);
  EXPECT_EQ(g_seen[0].conditions, mouse::kMoved);
  EXPECT_EQ(Position(), std::make_pair(320, 96 + 3 * 8));
  // Put back at the centre after each move, as a viewer does: each move counts alone.
  mouse::SetPosition(320, 96);
  mouse::Report(100, 40 + 3 * 8 - 8, 0);
  EXPECT_EQ(Position(), std::make_pair(320, 88));
}

TEST_F(MouseDriver, ClampsTheMovedPointerToTheScreen) {
  mouse::Report(0, 0, 0);
  mouse::SetPosition(600, 180);
  mouse::Report(200, 100, 0);
  EXPECT_EQ(Position(), std::make_pair(639, 199));
  mouse::Report(0, 0, 0);
  EXPECT_EQ(Position(), std::make_pair(600, 180));
}

TEST_F(MouseDriver, ResetDropsTheOffset) {
  mouse::Report(100, 40, 0);
  mouse::SetPosition(0, 0);
  std::uint16_t buttons = 0;
  mouse::Reset(buttons);
  mouse::Report(100, 48, 0);
  EXPECT_EQ(Position(), std::make_pair(100, 48));
}

TEST_F(MouseDriver, AButtonWithoutAMoveKeepsThePointerWhereItWasSet) {
  mouse::Report(100, 40, 0);
  mouse::SetPosition(320, 96);
  g_seen.clear();
  mouse::Report(100, 40, 1);
  ASSERT_EQ(g_seen.size(), 1u);
  EXPECT_EQ(g_seen[0].conditions, mouse::kLeftPressed);
  EXPECT_EQ(Position(), std::make_pair(320, 96));
}

}  // namespace
