#include "interrupt_time.h"

#include <algorithm>
#include <thread>
#include <utility>

#include "display.h"
#include "host_input.h"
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
  PumpFrontEndInput();
  PresentDisplay();
  s.running = false;
}

void SleepUntil(std::int64_t machine_ns) {
  const std::int64_t wake = std::min(machine_ns, clock::NextFrame());
  WaitForHostInput(clock::HostTimeAt(wake));
  ServiceInterrupts();
}

// The start of every idle wait: the picture as it is now goes out, and a processor that
// would halt with an interrupt pending goes on at once.
bool ShowAndFindInputWaiting() {
  ServiceInterrupts();
  PresentDisplay();
  return InputWaiting();
}

}  // namespace

void ServiceInterrupts() {
  InterruptState& s = State();
  if (s.running) return;
  const std::int64_t frame = clock::FramesAt(clock::Now());
  if (frame != s.frame) RunFrameEdge(frame);
}

void SleepUntilNextEdge(std::int64_t machine_ns) {
  ServiceInterrupts();
  SleepUntil(machine_ns);
}

void WaitForInputOrTick() {
  if (ShowAndFindInputWaiting()) return;
  // Frame edges in between need no waking: a halted program changes nothing on screen.
  // The timer's tick wakes it, or the real-time clock at the end of an event wait.
  const std::int64_t wake = std::min(timer::NextTick(), timer::EventWaitEnd());
  WaitForHostInput(clock::HostTimeAt(wake));
  ServiceInterrupts();
}

// A program's pass through GetEvent with nothing to do idles twice (the idle step, then
// once more for the empty event). Only a wait that begins in a frame where another wait
// has already begun sleeps, so such a pass takes one frame, not two: a program running
// flat out gets 70 passes a second.
void WaitForInputOrFrame() {
  static std::int64_t last_wait_frame = -1;
  if (ShowAndFindInputWaiting()) return;
  const std::int64_t frame = clock::FramesAt(clock::Now());
  if (std::exchange(last_wait_frame, frame) != frame) return;
  SleepUntil(timer::EventWaitEnd());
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
