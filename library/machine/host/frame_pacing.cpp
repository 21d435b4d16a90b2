#include "frame_pacing.h"

#include <cstdint>
#include <thread>

#include "front_end_slot.h"
#include "machine_clock.h"
#include "screen_snapshot.h"
#include "standard_output.h"

namespace velkore::machine {
namespace {

using Clock = std::chrono::steady_clock;
// Presents come at most once per frame of the machine's clock; when that runs faster than
// the host's, at most this often in host time.
constexpr auto kShortestPresentGap = std::chrono::microseconds(1'000'000 / 140);

struct Pacing {
  std::int64_t last_frame = -1;
  Clock::time_point last_present{};
};

Pacing& ThePacing() {
  static Pacing pacing;
  return pacing;
}

}  // namespace

void PresentDisplay() {
  FrontEnd* front_end = CurrentFrontEnd();
  if (front_end == nullptr) return;
  Pacing& p = ThePacing();
  const std::int64_t frame = clock::FramesAt(clock::Now());
  const auto now = Clock::now();
  if (frame == p.last_frame) return;
  if (clock::Rate() > 1 && now - p.last_present < kShortestPresentGap) return;
  p.last_frame = frame;
  p.last_present = now;
  front_end->Present(TakeSnapshot(front_end->ShowsPointer()));
}

void RestartFramePacing() { ThePacing() = {}; }

void WaitForHostInput(Clock::time_point deadline) {
  // Whatever the program waits for, the user sees what it printed before.
  dos::FlushStandardOutput();
  if (FrontEnd* front_end = CurrentFrontEnd()) {
    front_end->WaitForInput(deadline);
  } else {
    std::this_thread::sleep_until(deadline);
  }
}

}  // namespace velkore::machine
