// DRIFTSAV's saver: coloured points wander over the black graphics screen, one step per
// timer tick; a point that runs into something turns at random and starts dim, and one
// at full brightness that does so splits in two. Bursts of 25 new points start at the
// centre every 20 seconds while fewer than 50 live, or when none is left. A count lowered
// to 0 while points live makes the fade step the whole fade instead of dividing by zero,
// and stays 0 as they die (wrapping round to 65535 would hold bursts off for good).
#pragma once

#include <cstdint>

#include "screen_saver.h"

namespace velkore {

// A point, on the heap, in a singly linked list whose head is the newest.
struct TParticle {
  TParticle* Next = nullptr;
  std::uint16_t X = 0, Y = 0;
  // 0 right, 1 down, 2 left, 3 up, 4 right and down, 5 right and up, 6 left and up,
  // 7 left and down.
  std::uint8_t Direction = 0;
  std::uint8_t Hue = 0;    // 0, 64, 128 or 192: red, green, blue or grey
  std::uint16_t Fade = 0;  // 0 full brightness to 125 the dimmest
  std::uint16_t Life = 0;  // steps left; 0 is dead
};

inline constexpr std::uint16_t kParticleLife = 500;
inline constexpr std::uint16_t kDimmest = 125;

class TDriftSaver : public TScreenSaver {
 public:
  TDriftSaver();
  ~TDriftSaver() override;

  ShortText ClassName(const ShortText& query) const override;
  void Done() override;
  // Moves every point, starts a burst when one is due, then waits for the next tick.
  void Step() override;
  void Start() override;
  // Frees every point (erasing it) and goes back to text mode.
  void Stop() override;

  // A new point at (x, y) at the head of the list, heading a random way, dim, with a
  // full life; none while the heap's largest block is 1040 bytes or less, and then the
  // count is set to 50, which holds bursts off until points die.
  void MakeParticle(std::uint16_t x, std::uint16_t y, std::uint8_t hue);
  void MoveParticle(TParticle& p);
  void MoveParticles();
  // The burst of up to 25 points at the centre when 364 ticks have passed since the
  // last one (or none lives).
  void BurstWhenDue(std::uint32_t tick);
  void FreeParticles();

  TParticle* Particles = nullptr;
  std::uint16_t ParticleCount = 0;  // the points counted as alive
  std::uint32_t LastBurstTick = 0;
  std::uint32_t LastStepTick = 0;

 private:
  void FreeParticle(TParticle* p);
  void WaitForNextTick();
};

}  // namespace velkore
