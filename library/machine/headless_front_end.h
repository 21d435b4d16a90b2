// The front-end of tests, pipes and machines without a terminal: it shows nothing
// while the program runs and, when it shuts down, writes the final screen to the files
// the settings name:
//   VPC_SCREEN_TEXT  the screen's characters as UTF-8 lines (ScreenText)
//   VPC_SCREEN_PNG   the picture as a pixel-exact PNG (font, colours, cursor)
#pragma once

#include "front_end.h"

namespace velkore::machine {

class HeadlessFrontEnd : public FrontEnd {
 public:
  HeadlessFrontEnd(std::string text_path, std::string png_path);
  void Present(const ScreenSnapshot& screen) override;
  void WaitForInput(std::chrono::steady_clock::time_point deadline) override;
  void Shutdown() override;

 private:
  std::string text_path_, png_path_;
};

}  // namespace velkore::machine
