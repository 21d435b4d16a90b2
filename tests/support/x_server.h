// An X server of the test's own (Xvfb) on a free display.
#pragma once

#include <sys/types.h>

#include <string>

namespace suite_test {

class XServer {
 public:
  // The display's name (":93"), or empty with the reason when no server could start.
  std::string Start(std::string& why);
  void Stop();

 private:
  pid_t pid_ = -1;
};

}  // namespace suite_test
