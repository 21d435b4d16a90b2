// The front-end of tests, pipes and machines without a terminal or a window: it shows
// nothing while the program runs (the display writes the final screen to the files
// VPC_SCREEN_TEXT and VPC_SCREEN_PNG name, screen_dumps.h).
#pragma once

#include "front_end.h"

namespace velkore::machine {

class HeadlessFrontEnd : public FrontEnd {
 public:
  void Present(const ScreenSnapshot& screen) override;
  void WaitForInput(std::chrono::steady_clock::time_point deadline) override;
  void Shutdown() override;
};

}  // namespace velkore::machine
