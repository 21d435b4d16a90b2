// What a PC does between a program's instructions: the timer interrupt advances the
// tick count, the keyboard and mouse interrupts take what the user did, and the VGA
// scans a new frame out 70 times a second. The host runs the program on one thread, so
// this happens at the machine's entry points (input checks, the tick count, ports, the
// text screen's writes) and in its waits. A program that polls the clock or the retrace
// flat out sleeps to the next edge instead of spinning a host core.
#pragma once

#include <chrono>
#include <cstdint>

namespace velkore::machine {

// Brings the hardware up to now. At each new frame of the machine's clock the
// front-end's input reaches the keyboard controller and the mouse driver (so Ctrl-Break
// and Ctrl-C act while a program is busy), the tick count moves and the picture is
// presented. Costs one clock reading when no frame edge has passed.
void ServiceInterrupts();
// The same for a caller that does many small steps of work one after another (the text
// screen's changes to cells): the clock, which costs more than such a step, is read
// only every few dozen steps, microseconds apart where a frame lasts 14 ms.
void ServiceInterruptsBetweenSteps();

// Sleeps until the machine's clock reaches `machine_ns` or the next frame edge, or until
// input arrives, whichever comes first; then services what became due.
void SleepUntilNextEdge(std::int64_t machine_ns);

// A halted processor: shows the picture, then sleeps until input arrives or the timer
// ticks.
void WaitForInputOrTick();
// The idle step of a program that does not give the processor back (idle mode 0): shows
// the picture, then sleeps until input arrives or the next frame edge, so a program that
// runs flat out gets one pass per displayed frame. A pass is counted from the program's
// look for input (NoteInputLook, from PumpInput): the second wait of a pass goes on at
// once, as GetEvent idles twice when nothing comes.
void WaitForInputOrFrame();
void NoteInputLook();

// A program that waits for nothing but events between its looks (a windowed
// application's event loop) has nothing to do at the frame edges or ticks in between:
// while this is on, the two idle steps above sleep until input arrives, the program's
// timer (SetProgramTimer) or an event wait comes due, or kLongestIdleSleep has passed
// (a program may look at things nobody announces, such as held ending signals). Only the
// first idle step after an event came or was taken (NoteEvent) still ends at the next
// frame or tick, where the picture shows what the event changed. The tick count is worked out from the clock
// whenever it is read, so it is right however long the sleep.
inline constexpr std::int64_t kLongestIdleSleep = 125'000'000;  // machine nanoseconds
void SetEventsOnlyIdle(bool on);
bool EventsOnlyIdle();
void NoteEvent();
// The tick (as timer::RunningTicks counts them) at which the program's own timer (its
// delayed events) comes due next; kNoProgramTimer when none is set.
inline constexpr std::int64_t kNoProgramTimer = INT64_MAX;
void SetProgramTimer(std::int64_t due_tick);

// Watches a program's reads of something only time changes (the tick count, the
// retrace flag), to tell a polling loop from a program that reads now and then.
class PollWatch {
 public:
  // True when this read gives the same value as the reads just before it and they came
  // so quickly one after another that the program does nothing else (eight reads, each
  // within 50 microseconds of the last): then it is time to sleep to the next edge.
  bool SawSameValue(std::uint32_t value);

 private:
  std::uint32_t last_value_ = 0;
  int repeats_ = 0;
  std::chrono::steady_clock::time_point last_read_{};
};

}  // namespace velkore::machine
