// The wait for input of a front-end that shows a BlinkingScreen (the window, the web
// page's canvas): it sleeps until input arrives or the deadline passes, waking at each
// turn of the blink phase to show it, never spinning. Only the sleep itself is each
// front-end's own. Defined here in full, as BlinkingScreen is.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <vector>

#include "blinking_screen.h"
#include "host_input_event.h"

namespace velkore::machine {

// Returns once `pending` (what the front-end keeps of the input that arrived) is not
// empty or `deadline` has passed. `sleep(ms)` sleeps at most `ms` milliseconds and tells
// whether the host's events ended it, having taken them; `show_phase()` shows the phase
// then due, after each sleep that ran its time.
template <typename Sleep, typename ShowPhase>
void WaitShowingBlinks(const BlinkingScreen& screen, const std::vector<HostInput>& pending,
                       std::chrono::steady_clock::time_point deadline, Sleep sleep,
                       ShowPhase show_phase) {
  using std::chrono::steady_clock;
  while (pending.empty()) {
    const auto now = steady_clock::now();
    if (now >= deadline) return;
    const auto wake = screen.WakeBefore(deadline);
    // Rounded up, so a wait cut short of its end does not come straight back to spin.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(wake - now);
    if (!sleep(static_cast<int>(std::max<std::int64_t>(left.count(), 0)))) show_phase();
  }
}

}  // namespace velkore::machine
