// TScreenSaver: the life cycle every screen saver shares. Run saves the screen, hides the
// mouse and the cursor, starts the animation, steps it once per pass until input ends
// it (input in the first 18 timer ticks, about a second, is thrown away; closing the
// window ends it at any time), stops it, and gives the screen back as it was. A module
// overrides Start, Step and Stop (and HandleEvent where keys mean something to it); the
// plain TScreenSaver blanks the text screen.
#pragma once

#include <cstdint>

#include "events.h"
#include "information.h"
#include "object.h"

namespace velkore {

// The run loop's warm-up: timer ticks seen so far (input is dropped until 18) and the
// tick count at the last one. Unit-wide, so a second Run in a process has no warm-up.
// Ticks are counted since the last change seen, not passes: an idling pass spans several
// ticks (two idle steps, and ClearEvents idles too), and counting passes would make the
// warm-up of CLOCKSAV and BLANKSAV last four seconds.
extern std::uint16_t WarmUpTicks;
extern std::uint32_t LastWarmUpTick;

inline constexpr std::uint16_t kWarmUpTicks = 18;

class TScreenSaver : public TObject {
 public:
  TScreenSaver();
  ~TScreenSaver() override;

  // Slots 1 to 3.
  ShortText ClassName(const ShortText& query) const override;
  void Done() override;
  // Slots 4 to 9.
  virtual void Step();
  // A blank text screen in attribute 07h.
  virtual void Start();
  virtual void Stop();
  virtual void Run();
  virtual void Prepare();
  // Making `e` the empty event keeps the saver running.
  virtual void HandleEvent(TEvent& e);

  TInformation Information;

 private:
  // One pass's part of the warm-up.
  void CountWarmUpTick();
};

}  // namespace velkore
