#include "interrupt_time.h"

#include <algorithm>
#include <thread>

#include "host_link.h"
#include "machine_clock.h"
#include "timer.h"

namespace velkore::machine {
namespace {

// A run of this many reads of one value, each within kPollGap of the one before, is a
// polling loop. A program that does real work between reads never makes such a run.
constexpr int kPollRun = 8;
constexpr auto kPollGap = std::chrono::microseconds(50);

struct InterruptState {
  std::int64_t frame = -1;  // the frame whose edge was serviced last
  bool running = false;     // an interrupt's work may itself look at the machine
};

InterruptState& State() {
  static InterruptState state;
  return state;
}

void RunFrameEdge(std::int64_t frame) {
  InterruptState& s = State();
  s.frame = frame;
  s.running = true;
  timer::TickCount();
  host_link::TakeInput();
  host_link::Present();
  s.running = false;
}

// Idle mode 0's frame waits since the program last looked for input.
int g_frame_waits_since_input_look = 0;

struct EventsOnlyIdling {
  bool on = false;
  // An event came or was taken (or the loop began) since the last idle wait ended: what
  // it draws shows at the next edge.
  bool event_unshown = true;
  std::int64_t program_timer = kNoProgramTimer;  // a tick
};

EventsOnlyIdling& Idling() {
  static EventsOnlyIdling idling;
  return idling;
}

// When an idle wait that would end at `edge` (the next frame or tick) may end instead.
std::int64_t IdleWake(std::int64_t edge) {
  const EventsOnlyIdling& idling = Idling();
  if (!idling.on || idling.event_unshown) return edge;
  const std::int64_t longest = clock::Now() + kLongestIdleSleep;
  return idling.program_timer == kNoProgramTimer
             ? longest
             : std::min(clock::TickStart(idling.program_timer), longest);
}

void WaitUntil(std::int64_t machine_ns) {
  host_link::WaitForInput(clock::HostTimeAt(machine_ns));
  Idling().event_unshown = false;
  ServiceInterrupts();
}

void SleepUntil(std::int64_t machine_ns) {
  WaitUntil(std::min(machine_ns, clock::NextFrame()));
}

// The start of every idle wait: the picture as it is now goes out, and a processor that
// would halt with an interrupt pending goes on at once.
bool ShowAndFindInputWaiting() {
  ServiceInterrupts();
  host_link::Present();
  return host_link::InputWaiting();
}

}  // namespace

void ServiceInterrupts() {
  InterruptState& s = State();
  if (s.running) return;
  const std::int64_t frame = clock::FramesAt(clock::Now());
  if (frame != s.frame) RunFrameEdge(frame);
}

void ServiceInterruptsBetweenSteps() {
  constexpr int kStepsPerLook = 32;
  static int steps = 0;
  if (++steps < kStepsPerLook) return;
  steps = 0;
  ServiceInterrupts();
}

void SleepUntilNextEdge(std::int64_t machine_ns) {
  ServiceInterrupts();
  SleepUntil(machine_ns);
}

void WaitForInputOrTick() {
  if (ShowAndFindInputWaiting()) return;
  // Frame edges in between need no waking: a halted program changes nothing on screen.
  // The timer's tick wakes it, or the real-time clock at the end of an event wait.
  WaitUntil(std::min(IdleWake(timer::NextTick()), timer::EventWaitEnd()));
}

void NoteInputLook() {
  g_frame_waits_since_input_look = 0;
}

// GetEvent with nothing to deliver idles twice (the idle step, then once more for the
// empty event) after looking for input once. The second frame wait after a look goes on
// at once, so such a pass takes one frame, not two: a program running flat out gets 70
// passes a second. Every other wait sleeps, so a loop that never looks cannot spin.
void WaitForInputOrFrame() {
  if (ShowAndFindInputWaiting()) return;
  if (++g_frame_waits_since_input_look == 2) return;
  WaitUntil(std::min(IdleWake(clock::NextFrame()), timer::EventWaitEnd()));
}

void SetEventsOnlyIdle(bool on) {
  Idling().on = on;
  Idling().event_unshown = true;
}

bool EventsOnlyIdle() {
  return Idling().on;
}

void NoteEvent() {
  Idling().event_unshown = true;
}

void SetProgramTimer(std::int64_t due_tick) {
  Idling().program_timer = due_tick;
}

bool PollWatch::SawSameValue(std::uint32_t value) {
  const auto now = std::chrono::steady_clock::now();
  const bool quick = now - last_read_ <= kPollGap;
  repeats_ = value == last_value_ && quick ? repeats_ + 1 : 0;
  last_value_ = value;
  last_read_ = now;
  if (repeats_ < kPollRun) return false;
  repeats_ = 0;
  return true;
}

}  // namespace velkore::machine
