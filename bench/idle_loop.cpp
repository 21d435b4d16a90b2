// idle_loop SECONDS [font]: a full-screen program that does nothing but take events for
// the given time, as an application's main loop does while the user is away (waiting for
// events only, so its idle steps sleep past the frames); with
// "font", in a font of its own (which a terminal that shows images gets as an image).
// The idle benchmark measures the processor time it uses.
#include <chrono>
#include <string>
#include <vector>

#include "events.h"
#include "exit_chain.h"
#include "platform_start.h"
#include "rom_fonts.h"
#include "video_bios.h"

using namespace velkore;

int main(int argc, char** argv) {
  StartPlatform(argc, argv, machine::DisplayUse::kFullScreen, true);
  StartEventScheduler();
  if (argc > 2 && std::string(argv[2]) == "font") {
    std::vector<std::uint8_t> font(machine::kRomFont8x16.begin(), machine::kRomFont8x16.end());
    for (std::size_t i = 0; i < font.size(); i += 16) font[i] = 0xFF;
    machine::video::LoadUserFont(font.data(), 16, 256, 0, 0, true);
  }
  const auto end =
      std::chrono::steady_clock::now() + std::chrono::seconds(argc > 1 ? std::stoi(argv[1]) : 10);
  // As a windowed application's event loop, it waits for nothing but events.
  const WaitingForEventsOnly idle_until_event;
  while (std::chrono::steady_clock::now() < end) {
    TEvent e;
    GetEvent(e);
  }
  Halt(0);
}
