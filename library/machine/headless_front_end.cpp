/*
 * Shows nothing: Present ignores snapshots and WaitForInput just sleeps to the deadline. Shutdown
 * writes the final screen's files.
 */
#include "headless_front_end.h"

#include <thread>

namespace velkore::machine {

HeadlessFrontEnd::HeadlessFrontEnd(std::string text_path, std::string png_path)
    : text_path_(std::move(text_path)), png_path_(std::move(png_path)) {}

void HeadlessFrontEnd::Present(const ScreenSnapshot&) {}

void HeadlessFrontEnd::WaitForInput(std::chrono::steady_clock::time_point deadline) {
  std::this_thread::sleep_until(deadline);
}

void HeadlessFrontEnd::Shutdown() {
  // With neither path set, no snapshot is taken.
  if (text_path_.empty() && png_path_.empty()) return;
  WriteScreenFiles(TakeSnapshot(), text_path_, png_path_);
}

}  // namespace velkore::machine
