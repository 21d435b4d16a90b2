// LIFESAV's generations over the one run of 64000 pixels, and its seedings.
#include "life_saver.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "machine_fixture.h"
#include "mode13.h"

namespace {

using namespace velkore;

class LifeSaverTest : public suite_test::MachineTest {
 protected:
  void SetUp() override {
    MachineTest::SetUp();
    std::memset(FrameBuffer(), 0, kPicturePixels);
    saver.LiveColour = 63;
  }
  // Cells the automaton made itself: in the work buffer and on the screen.
  void Live(int offset, std::uint8_t colour) {
    saver.WorkBuffer[offset] = colour;
    FrameBuffer()[offset] = colour;
  }
  std::vector<int> LiveOffsets() {
    std::vector<int> offsets;
    for (int p = 0; p < kPicturePixels; ++p) {
      if (FrameBuffer()[p] != 0) offsets.push_back(p);
    }
    return offsets;
  }

  TLifeSaver saver;
};

constexpr int kAt = 100 * kPictureWidth + 100;

TEST_F(LifeSaverTest, SeededBlockIsBornAtOnceAndStays) {
  std::memset(saver.WorkBuffer, 0, kPicturePixels);
  for (int offset : {kAt, kAt + 1, kAt + 320, kAt + 321}) FrameBuffer()[offset] = 63;
  saver.LiveColour = 127;
  for (int generation = 0; generation < 3; ++generation) {
    saver.Generation();
    EXPECT_EQ(LiveOffsets(), (std::vector<int>{kAt, kAt + 1, kAt + 320, kAt + 321}));
    EXPECT_EQ(FrameBuffer()[kAt], 127);  // born with the colour of the time
  }
}

TEST_F(LifeSaverTest, LonePixelDies) {
  std::memset(saver.WorkBuffer, 0, kPicturePixels);
  Live(kAt, 63);
  saver.Generation();
  EXPECT_TRUE(LiveOffsets().empty());
}

TEST_F(LifeSaverTest, BlinkerTurnsEveryGenerationAndKeepsItsColour) {
  std::memset(saver.WorkBuffer, 0, kPicturePixels);
  for (int offset : {kAt - 1, kAt, kAt + 1}) Live(offset, 191);
  const std::vector<int> horizontal{kAt - 1, kAt, kAt + 1};
  const std::vector<int> vertical{kAt - 320, kAt, kAt + 320};
  saver.Generation();
  EXPECT_EQ(LiveOffsets(), vertical);
  EXPECT_EQ(FrameBuffer()[kAt], 191);       // the survivor keeps its colour
  EXPECT_EQ(FrameBuffer()[kAt - 320], 63);  // the newborn takes the live colour
  saver.Generation();
  EXPECT_EQ(LiveOffsets(), horizontal);
}

TEST_F(LifeSaverTest, RowsJoinIntoOneRun) {
  // Three cells in a row across the end of row 10 and the start of row 11: neighbours in
  // the one run, so they blink like any line of three.
  std::memset(saver.WorkBuffer, 0, kPicturePixels);
  const int end_of_row = 10 * kPictureWidth + 319;
  for (int offset : {end_of_row - 1, end_of_row, end_of_row + 1}) Live(offset, 63);
  saver.Generation();
  EXPECT_EQ(LiveOffsets(), (std::vector<int>{end_of_row - 320, end_of_row, end_of_row + 320}));
}

TEST_F(LifeSaverTest, NothingOutsideThePictureCounts) {
  std::memset(saver.WorkBuffer, 0, kPicturePixels);
  FrameBuffer()[kPicturePixels] = 1;  // beyond the picture, inside the window
  FrameBuffer()[kPicturePixels + 1] = 1;
  Live(kPicturePixels - 1, 63);
  Live(kPicturePixels - 2, 63);
  saver.Generation();
  EXPECT_TRUE(LiveOffsets().empty());
}

TEST_F(LifeSaverTest, SeedsRedThenGreenAfter90TicksThenBlueAfter180) {
  struct Seeding {
    std::uint32_t tick;
    bool seeds;
    std::uint8_t colour;
  };
  const std::uint32_t t = 500000;
  const Seeding steps[] = {
      {t, true, 63},
      {t + 90, false, 63},
      {t + 91, true, 127},
      {t + 271, false, 127},
      {t + 272, true, 191},
      {t + 272 + 270, false, 191},
      {t + 272 + 271, true, 255},
      {100, true, 63},  // the count started again at midnight
  };
  for (const Seeding& s : steps) {
    std::memset(FrameBuffer(), 0, kPicturePixels);
    saver.SeedWhenDue(s.tick);
    const std::vector<int> drawn = LiveOffsets();
    EXPECT_EQ(!drawn.empty(), s.seeds) << s.tick - t;
    EXPECT_EQ(saver.LiveColour, s.colour) << s.tick - t;
    for (int offset : drawn) ASSERT_EQ(FrameBuffer()[offset], s.colour);
  }
  EXPECT_EQ(saver.SeedDelay, 25u);
}

TEST_F(LifeSaverTest, SeedDelayGrowsBy5UpTo30) {
  std::vector<std::uint32_t> delays;
  for (int i = 0; i < 8; ++i) {
    saver.Seed();
    delays.push_back(saver.SeedDelay);
  }
  EXPECT_EQ(delays, (std::vector<std::uint32_t>{5, 10, 15, 20, 25, 30, 30, 30}));
}

}  // namespace
