/*
 * Shows nothing: Present drops each picture, Shutdown has nothing to give back, and waiting for
 * input only sleeps until the deadline.
 */
#include "headless_front_end.h"

#include <thread>

namespace velkore::machine {

void HeadlessFrontEnd::Present(const ScreenSnapshot&) {}

void HeadlessFrontEnd::WaitForInput(std::chrono::steady_clock::time_point deadline) {
  std::this_thread::sleep_until(deadline);
}

void HeadlessFrontEnd::Shutdown() {}

}  // namespace velkore::machine
