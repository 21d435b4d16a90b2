// The screen a front-end that draws pixels itself shows (the window, the web page's
// canvas): the snapshot last presented, the blink phase shown of it, and its picture in
// each phase, rendered once when that phase is first due. Cursor and characters blink at
// the VGA's rates on the machine's clock, whether or not the program presents again.
// Defined here in full: the window module holds its own copy, as no program uses it.
#pragma once

#include <algorithm>
#include <array>
#include <chrono>
#include <memory>
#include <optional>

#include "machine_clock.h"
#include "screen_snapshot.h"

namespace velkore::machine {

class BlinkingScreen {
 public:
  // The snapshot shown, null before the first.
  const ScreenSnapshot* Shown() const { return shown_ ? &*shown_ : nullptr; }
  bool Shows(const ScreenSnapshot& screen) const { return shown_ && *shown_ == screen; }
  // Shows this snapshot from now on, in the phase due now.
  void Take(const ScreenSnapshot& screen) {
    shown_ = screen;
    pictures_ = {};
    phase_ = PhaseNow();
  }

  // Whether the phase due now differs from the one shown; it is the one shown from then on.
  bool TurnPhase() {
    if (!shown_) return false;
    const BlinkPhase phase = PhaseNow();
    if (phase == phase_) return false;
    phase_ = phase;
    return true;
  }

  // The picture of the snapshot in the phase shown.
  std::shared_ptr<const Picture> CurrentPicture() {
    auto& picture = pictures_[(phase_.cursor_shown ? 2 : 0) + (phase_.characters_shown ? 1 : 0)];
    if (!picture) picture = std::make_shared<const Picture>(RenderPicture(*shown_, phase_));
    return picture;
  }

  // When a wait until `deadline` should wake to turn the phase: the next turn of the
  // cursor's phase (the characters' turns on every second one) when something blinks.
  std::chrono::steady_clock::time_point WakeBefore(
      std::chrono::steady_clock::time_point deadline) const {
    if (!shown_ || VisibleBlinkPhase(*shown_, {false, false}) == BlinkPhase{}) return deadline;
    const std::int64_t frame = clock::FramesAt(clock::Now());
    const std::int64_t turn = (frame / kCursorBlinkFrames + 1) * kCursorBlinkFrames;
    return std::min(deadline, clock::HostTimeAt(clock::FrameStart(turn)));
  }

 private:
  BlinkPhase PhaseNow() const {
    return VisibleBlinkPhase(*shown_, BlinkPhaseAt(clock::FramesAt(clock::Now())));
  }

  std::optional<ScreenSnapshot> shown_;
  BlinkPhase phase_;
  // Indexed by the phase's two parts: cursor shown x 2 + characters shown.
  std::array<std::shared_ptr<const Picture>, 4> pictures_;
};

}  // namespace velkore::machine
