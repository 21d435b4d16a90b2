// idle_loop SECONDS: a full-screen program that does nothing but take events for the
// given time, as an application's main loop does while the user is away. The idle
// benchmark measures the processor time it uses.
#include <chrono>
#include <string>

#include "events.h"
#include "exit_chain.h"
#include "platform_start.h"

using namespace velkore;

int main(int argc, char** argv) {
  StartPlatform(argc, argv, machine::DisplayUse::kFullScreen, true);
  StartEventScheduler();
  const auto end =
      std::chrono::steady_clock::now() + std::chrono::seconds(argc > 1 ? std::stoi(argv[1]) : 10);
  while (std::chrono::steady_clock::now() < end) {
    TEvent e;
    GetEvent(e);
  }
  Halt(0);
}
