#include "life_saver.h"

#include <array>
#include <cstring>

#include "mode13.h"
#include "random_numbers.h"
#include "timer_reads.h"

namespace velkore {
namespace {

constexpr std::uint32_t kLongestSeedDelay = 30;
constexpr std::uint32_t kSeedDelayStep = 5;
constexpr std::uint32_t kTicksPerSecond = 18;

// Neighbours are at p - 321 to p + 321; a margin of empty pixels on both sides of a copy
// of the picture lets every pixel be counted the same way.
constexpr int kMargin = kPictureWidth + 1;

// Whether each pixel is set (1) or not (0), with the empty margins.
using Occupancy = std::array<std::uint8_t, kMargin + kPicturePixels + kMargin>;

void ReadOccupancy(const std::uint8_t* screen, Occupancy& cells) {
  for (int p = 0; p < kPicturePixels; ++p)
    cells[static_cast<std::size_t>(kMargin + p)] = screen[p] != 0;
}

}  // namespace

TLifeSaver::TLifeSaver() : WorkBuffer(TakePictureBuffer()) {}

TLifeSaver::~TLifeSaver() {
  TearDown();
}

ShortText TLifeSaver::ClassName(const ShortText& query) const {
  return ClassNameOf<TScreenSaver>(*this, "TLifeSaver", query);
}

void TLifeSaver::Done() {
  FreePictureBuffer(WorkBuffer);
  TScreenSaver::Done();
}

void TLifeSaver::Start() {
  TScreenSaver::Start();
  Randomize();
  EnterGraphicsMode();
  LoadColourRamps();
  std::memset(FrameBuffer(), 0, kPicturePixels);
}

void TLifeSaver::Stop() {
  LeaveGraphicsMode();
  TScreenSaver::Stop();
}

void TLifeSaver::Step() {
  TScreenSaver::Step();
  Generation();
  SeedWhenDue(machine::timer::ReadTickCount());
}

void TLifeSaver::Generation() {
  static Occupancy cells{};  // the margins stay 0
  std::uint8_t* screen = FrameBuffer();
  ReadOccupancy(screen, cells);
  const std::uint8_t* c = cells.data() + kMargin;
  const std::uint8_t live = LiveColour;
  for (int p = 0; p < kPicturePixels; ++p) {
    const int n = c[p - 321] + c[p - 320] + c[p - 319] + c[p - 1] + c[p + 1] + c[p + 319] +
                  c[p + 320] + c[p + 321];
    std::uint8_t& w = WorkBuffer[p];
    if (n < 2 || n > 3) {
      w = 0;
    } else if (n == 3 && w == 0) {
      w = live;
    }
  }
  std::memcpy(screen, WorkBuffer, kPicturePixels);
}

void TLifeSaver::SeedWhenDue(std::uint32_t tick) {
  // A smaller count than the last seeding's has passed midnight.
  if (tick > LastSeedTick + SeedDelay * kTicksPerSecond || tick < LastSeedTick) {
    Seed();
    LastSeedTick = tick;
  }
}

void TLifeSaver::Seed() {
  if (SeedDelay < kLongestSeedDelay) SeedDelay += kSeedDelayStep;
  SeedHue = SeedHue >= 3 ? 0 : static_cast<std::uint8_t>(SeedHue + 1);
  LiveColour = static_cast<std::uint8_t>(SeedHue * 64 + 63);
  std::uint8_t* screen = FrameBuffer();
  const int squares = Random(100) + 6;
  for (int i = 0; i < squares; ++i) {
    const int s = Random(20) + 1;
    const int left = Random(kPictureWidth - s);
    const int top = Random(kPictureHeight - s);
    for (int y = top; y <= top + s; ++y) {
      std::memset(screen + y * kPictureWidth + left, LiveColour, static_cast<std::size_t>(s + 1));
    }
  }
}

}  // namespace velkore
