// DRIFTSAV's points: bursts, moving, wrapping, fading, bumping and splitting.
#include "drift_saver.h"

#include <gtest/gtest.h>

#include <cstring>

#include "machine_fixture.h"
#include "mode13.h"

namespace {

using namespace velkore;

class DriftSaverTest : public suite_test::MachineTest {
 protected:
  void SetUp() override {
    MachineTest::SetUp();
    // Clears 65536 bytes, past the 64000 of the picture, so a point standing at X = 320 on the
    // last row also starts on black.
    std::memset(FrameBuffer(), 0, 65536);
  }
  // A point heading `direction` from (x, y), made the saver's newest.
  TParticle& Add(std::uint16_t x, std::uint16_t y, std::uint8_t direction, std::uint16_t fade) {
    // MakeParticle puts the new point at the head of the list, so the reference is taken from
    // Particles.
    saver.MakeParticle(x, y, 64);
    TParticle& p = *saver.Particles;
    p.Direction = direction;
    p.Fade = fade;
    return p;
  }
  std::uint8_t PixelAt(int x, int y) { return FrameBuffer()[y * kPictureWidth + x]; }

  TDriftSaver saver;
};

TEST_F(DriftSaverTest, FirstBurstMakes25DimPointsAtTheCentre) {
  saver.BurstWhenDue(1000);
  EXPECT_EQ(saver.ParticleCount, 25);
  EXPECT_EQ(saver.LastBurstTick, 1000u);
  int n = 0;
  for (TParticle* p = saver.Particles; p != nullptr; p = p->Next, ++n) {
    EXPECT_EQ(p->X, 160);
    EXPECT_EQ(p->Y, 100);
    EXPECT_EQ(p->Hue % 64, 0);
    EXPECT_LT(p->Direction, 8);
    EXPECT_EQ(p->Fade, kDimmest);
    EXPECT_EQ(p->Life, kParticleLife);
  }
  EXPECT_EQ(n, 25);
}

TEST_F(DriftSaverTest, BurstsComeAfter364TicksWhileFewerThan50Live) {
  saver.BurstWhenDue(1000);
  saver.BurstWhenDue(1364);
  EXPECT_EQ(saver.ParticleCount, 25);  // not yet: 364 ticks are not more than 364
  saver.BurstWhenDue(1365);
  EXPECT_EQ(saver.ParticleCount, 50);
  saver.BurstWhenDue(2000);
  // A skipped burst still moves LastBurstTick on, so the next wait counts from 2000.
  EXPECT_EQ(saver.ParticleCount, 50);  // 50 live: the burst is skipped
  EXPECT_EQ(saver.LastBurstTick, 2000u);
  saver.ParticleCount = 49;
  saver.BurstWhenDue(3000);
  // 49 + 25 = 74: a burst adds its 25 points to whatever count is below 50.
  EXPECT_EQ(saver.ParticleCount, 74);
}

TEST_F(DriftSaverTest, MovingRightFrom319StandsAt320ThenGoesOnFrom2) {
  TParticle& p = Add(319, 50, 0, 0);
  // Offset 50 × 320 + 320 equals 51 × 320, so X = 320 draws at the start of row 51.
  saver.MoveParticle(p);
  EXPECT_EQ(p.X, 320);
  EXPECT_NE(PixelAt(0, 51), 0);  // X = 320 shows as the first pixel of the next row
  saver.MoveParticle(p);
  EXPECT_EQ(p.X, 2);
  EXPECT_EQ(PixelAt(0, 51), 0);
}

TEST_F(DriftSaverTest, EachDirectionStepsAndWrapsAtTheEdges) {
  struct Case {
    std::uint16_t x, y;
    std::uint8_t direction;
    std::uint16_t to_x, to_y;
  };
  // As the cases trace them, the directions are: 0 right, 1 down, 2 left, 3 up, 4 down-right, 5
  // up-right, 6 up-left and 7 down-left. Up-left from (0, 0) wraps to (318, 198), down from 200
  // wraps to 2, and down from 199 only reaches 200.
  const Case cases[] = {
      {10, 10, 1, 10, 11}, {10, 10, 2, 9, 10},  {10, 10, 3, 10, 9}, {10, 10, 4, 11, 11},
      {10, 10, 5, 11, 9},  {10, 10, 6, 9, 9},   {10, 10, 7, 9, 11}, {0, 0, 6, 318, 198},
      {5, 200, 1, 5, 2},   {5, 199, 1, 5, 200},
  };
  for (const Case& c : cases) {
    TParticle& p = Add(c.x, c.y, c.direction, 0);
    saver.MoveParticle(p);
    EXPECT_EQ(p.X, c.to_x) << int(c.direction) << " from " << c.x << "," << c.y;
    EXPECT_EQ(p.Y, c.to_y) << int(c.direction) << " from " << c.x << "," << c.y;
    saver.FreeParticles();
  }
}

TEST_F(DriftSaverTest, FadeDropsBy1000OverTheCountOfLivePoints) {
  // The fade drops by 1000 / count. With 10 points the drop is 100 and the fade ends at 25; with
  // 50 points it is 20 and the fade ends at 105, so both fit a dimmest fade of 125. With 1 point
  // the drop of 1000 stops at 0.
  for (auto [count, expected] : {std::pair{10, 25}, std::pair{50, 105}, std::pair{1, 0}}) {
    TParticle& p = Add(100, 100, 0, kDimmest);
    saver.ParticleCount = static_cast<std::uint16_t>(count);
    saver.MoveParticle(p);
    EXPECT_EQ(p.Fade, expected) << count;
    // Brightness 63 - Fade / 8 in the point's hue.
    EXPECT_EQ(PixelAt(101, 100), 64 + 63 - expected / 8);
    saver.FreeParticles();
  }
}

TEST_F(DriftSaverTest, PointRunningIntoAnotherTurnsAndDims) {
  // Colour 100 at (51, 50) stands in the path of a point heading right from (50, 50).
  FrameBuffer()[50 * kPictureWidth + 51] = 100;  // another point's pixel
  TParticle& mover = Add(50, 50, 0, 40);
  saver.ParticleCount = 100;
  saver.MoveParticle(mover);
  // A fade of 40 counts as not bright. The point takes the dimmest fade and loses one life, yet
  // still draws at (51, 50).
  EXPECT_EQ(mover.Fade, kDimmest);
  EXPECT_EQ(mover.Life, kParticleLife - 1);
  EXPECT_EQ(saver.ParticleCount, 100);  // not bright yet: no split
  EXPECT_EQ(PixelAt(51, 50), 64 + 63 - kDimmest / 8);
}

TEST_F(DriftSaverTest, BrightPointRunningIntoAnotherSplitsAndLivesOn) {
  FrameBuffer()[50 * kPictureWidth + 51] = 7;
  TParticle& mover = Add(50, 50, 0, 0);
  mover.Life = 3;
  saver.ParticleCount = 1;
  saver.MoveParticle(mover);
  // A fade of 0 counts as bright. The bump adds a point where the other pixel was and renews the
  // mover's life.
  EXPECT_EQ(saver.ParticleCount, 2);
  EXPECT_EQ(mover.Life, kParticleLife);
  EXPECT_EQ(mover.Fade, kDimmest);
  ASSERT_NE(saver.Particles, &mover);  // the new point went to the head
  EXPECT_EQ(saver.Particles->X, 51);
  EXPECT_EQ(saver.Particles->Y, 50);
  EXPECT_EQ(saver.Particles->Hue, 64);
}

TEST_F(DriftSaverTest, PointDiesAfterItsLifeAndItsPredecessorFreesIt) {
  TParticle& old = Add(10, 10, 0, 0);
  old.Life = 1;
  TParticle& young = Add(100, 100, 1, 0);
  saver.ParticleCount = 2;
  saver.MoveParticles();  // young moves first, then old, whose life ends
  EXPECT_EQ(saver.ParticleCount, 1);
  EXPECT_EQ(old.Life, 0);
  // The dead point stays linked behind young until the next pass.
  EXPECT_EQ(young.Next, &old);
  saver.MoveParticles();  // young's move frees the dead point behind it, pixel and all
  EXPECT_EQ(young.Next, nullptr);
  EXPECT_EQ(PixelAt(11, 10), 0);
}

TEST_F(DriftSaverTest, CountBelowThePointsAliveStopsAtZeroAndBurstsComeAgain) {
  for (std::uint16_t y : {10, 20, 30}) Add(10, y, 0, 0).Life = 1;
  saver.ParticleCount = 2;  // lowered below the points alive, as running out of memory does
  saver.MoveParticles();
  // The count stops at 0 instead of wrapping below it.
  EXPECT_EQ(saver.ParticleCount, 0);
  saver.LastBurstTick = 1000;
  // This is only 1 tick after the last burst, yet with no points left a burst comes.
  saver.BurstWhenDue(1001);
  EXPECT_EQ(saver.ParticleCount, 25);
}

TEST_F(DriftSaverTest, FreeingEveryPointErasesThem) {
  saver.BurstWhenDue(1);
  saver.MoveParticles();
  saver.FreeParticles();
  EXPECT_EQ(saver.Particles, nullptr);
  EXPECT_EQ(saver.ParticleCount, 0);
  // The 320 bytes past the picture cover the spill of a point standing at X = 320.
  for (int i = 0; i < kPicturePixels + 320; ++i) ASSERT_EQ(FrameBuffer()[i], 0) << i;
}

}  // namespace
