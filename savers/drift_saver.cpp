#include "drift_saver.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "accounted_heap.h"
#include "mode13.h"
#include "random_numbers.h"
#include "timer_reads.h"

namespace velkore {
namespace {

constexpr std::int32_t kParticleReserve = 1040;  // heap kept free when points are made
constexpr std::uint16_t kBurstLimit = 50;
constexpr std::uint16_t kBurstSize = 25;
constexpr std::uint16_t kMostParticles = 100;
constexpr std::uint32_t kBurstInterval = 364;  // ticks, about 20 seconds
constexpr std::uint16_t kCentreX = 160, kCentreY = 100;

struct Move {
  int dx, dy;
};
constexpr Move kMoves[8] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}, {1, 1}, {1, -1}, {-1, -1}, {-1, 1}};

// X may stand at 320 for a step (shown as the first pixel of the next row) and Y at 200
// (not shown); the largest offset, 200 x 320 + 320, stays inside the 64 KiB window.
std::uint8_t& Pixel(std::uint16_t x, std::uint16_t y) {
  return FrameBuffer()[y * kPictureWidth + x];
}

}  // namespace

TDriftSaver::TDriftSaver() = default;

TDriftSaver::~TDriftSaver() {
  TearDown();
}

ShortText TDriftSaver::ClassName(const ShortText& query) const {
  return ClassNameOf<TScreenSaver>(*this, "TDriftSaver", query);
}

void TDriftSaver::Done() {
  FreeParticles();
  TScreenSaver::Done();
}

void TDriftSaver::Start() {
  TScreenSaver::Start();
  Randomize();
  EnterGraphicsMode();
  LoadColourRamps();
  std::memset(FrameBuffer(), 0, kPicturePixels);
}

void TDriftSaver::Stop() {
  FreeParticles();
  LeaveGraphicsMode();
  TScreenSaver::Stop();
}

void TDriftSaver::Step() {
  TScreenSaver::Step();
  MoveParticles();
  BurstWhenDue(machine::timer::ReadTickCount());
  WaitForNextTick();
}

void TDriftSaver::MakeParticle(std::uint16_t x, std::uint16_t y, std::uint8_t hue) {
  if (LargestBlockNow() <= kParticleReserve) {
    ParticleCount = kBurstLimit;
    return;
  }
  void* block = machine::HeapAllocate(sizeof(TParticle));
  if (block == nullptr) {
    ParticleCount = kBurstLimit;
    return;
  }
  auto* p = new (block) TParticle;
  p->X = x;
  p->Y = y;
  p->Direction = static_cast<std::uint8_t>(Random(8));
  p->Hue = hue;
  p->Fade = kDimmest;
  p->Life = kParticleLife;
  p->Next = Particles;
  Particles = p;
  ++ParticleCount;
}

void TDriftSaver::MoveParticle(TParticle& p) {
  Pixel(p.X, p.Y) = 0;
  if (p.Life == 0) return;
  if (p.X > kPictureWidth - 1) p.X = 1;
  if (p.Y > kPictureHeight - 1) p.Y = 1;
  if (p.X == 0) p.X = kPictureWidth - 1;
  if (p.Y == 0) p.Y = kPictureHeight - 1;
  const Move move = kMoves[p.Direction & 7];
  p.X = static_cast<std::uint16_t>(p.X + move.dx);
  p.Y = static_cast<std::uint16_t>(p.Y + move.dy);
  --p.Life;
  if (p.Fade > 0) {
    // The fewer the points, the faster they brighten. (The count cannot be 0 while a
    // point lives, but a count lowered past a living point must not divide by zero.)
    const int d = ParticleCount > 0 ? 1000 / ParticleCount : p.Fade;
    p.Fade = static_cast<std::uint16_t>(d > p.Fade ? 0 : p.Fade - d);
  }
  if (Pixel(p.X, p.Y) != 0) {
    p.Direction = static_cast<std::uint8_t>(Random(8));
    if (p.Fade == 0) {
      p.Life = kParticleLife;
      MakeParticle(p.X, p.Y, p.Hue);
    }
    p.Fade = kDimmest;
  }
  // The count can be below the points alive (the out-of-memory rule sets it to 50); it
  // stops at 0, so the burst that an empty screen calls for still comes.
  if (p.Life == 0 && ParticleCount > 0) --ParticleCount;
  Pixel(p.X, p.Y) = static_cast<std::uint8_t>(p.Hue + 63 - p.Fade / 8);
  if (p.Next != nullptr && p.Next->Life == 0) {
    TParticle* dead = p.Next;
    p.Next = dead->Next;
    FreeParticle(dead);
  }
}

void TDriftSaver::MoveParticles() {
  for (TParticle* p = Particles; p != nullptr; p = p->Next) MoveParticle(*p);
}

void TDriftSaver::BurstWhenDue(std::uint32_t tick) {
  if (tick <= LastBurstTick + kBurstInterval && ParticleCount != 0) return;
  if (ParticleCount < kBurstLimit) {
    const int count = std::min<int>(kBurstSize, kMostParticles - ParticleCount);
    for (int i = 0; i < count; ++i) {
      MakeParticle(kCentreX, kCentreY, static_cast<std::uint8_t>(Random(4) * 64));
    }
  }
  LastBurstTick = tick;
}

// One step per timer tick: the tick count read as a program polls it, which sleeps to
// the next tick instead of spinning. A smaller count (after midnight) is a new tick too.
void TDriftSaver::WaitForNextTick() {
  std::uint32_t tick = machine::timer::ReadTickCount();
  while (tick == LastStepTick) tick = machine::timer::ReadTickCount();
  LastStepTick = tick;
}

void TDriftSaver::FreeParticle(TParticle* p) {
  Pixel(p->X, p->Y) = 0;
  p->~TParticle();
  machine::HeapFree(p);
}

void TDriftSaver::FreeParticles() {
  while (Particles != nullptr) {
    TParticle* p = Particles;
    Particles = p->Next;
    FreeParticle(p);
  }
  ParticleCount = 0;
}

}  // namespace velkore
