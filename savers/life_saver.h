// LIFESAV's saver: a cellular automaton on the graphics screen (a cell is born with
// three neighbours and survives with two or three), fed with bursts of coloured squares
// at pauses growing from 0 to 30 seconds, each burst in the next of red, green, blue and
// white.
#pragma once

#include <cstdint>

#include "screen_saver.h"

namespace velkore {

class TLifeSaver : public TScreenSaver {
 public:
  // Takes the work buffer: without 64000 bytes of heap the program ends with 203.
  TLifeSaver();
  ~TLifeSaver() override;

  ShortText ClassName(const ShortText& query) const override;
  void Done() override;
  // One generation, and a seeding when its pause is over. Generations follow each other
  // as fast as the machine lets the program run.
  void Step() override;
  void Start() override;
  void Stop() override;

  // The next generation of the screen, computed over the work buffer (which holds the
  // generation before) and copied to the screen. The picture is one run of 64000
  // pixels: the left neighbour of column 0 is the last pixel of the row above, and
  // neighbours outside the picture count as empty.
  void Generation();
  // Squares of the next seed colour drawn onto the screen.
  void Seed();
  void SeedWhenDue(std::uint32_t tick);

  std::uint8_t* WorkBuffer = nullptr;
  std::uint8_t LiveColour = 0;
  std::uint8_t SeedHue = 5;
  std::uint32_t SeedDelay = 0;  // seconds
  std::uint32_t LastSeedTick = 0;
};

}  // namespace velkore
