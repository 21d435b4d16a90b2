/*
 * Each read services pending interrupts first; a tick read repeating the last value sleeps until
 * the next tick and reads again.
 */
#include "timer_reads.h"

#include "interrupt_time.h"
#include "timer.h"

namespace velkore::machine::timer {

std::uint32_t ReadTickCount() {
  static PollWatch watch;
  ServiceInterrupts();
  const std::uint32_t ticks = TickCount();
  if (watch.SawSameValue(ticks)) {
    SleepUntilNextEdge(NextTick());
    return TickCount();
  }
  return ticks;
}

bool EventWaitOver() {
  ServiceInterrupts();
  return EventWaitReached();
}

}  // namespace velkore::machine::timer
