// screen_probe USE COMMAND [CODE]: a program on the platform layer, for what only a whole
// process shows. USE is "console" or "full"; the commands:
//   halt CODE   writes a line and ends with CODE
//   mode MODE CODE   sets the video mode (hexadecimal) first
//   tune TONES  plays a tone string as a program plays its closing tune, and ends
#include <string>

#include "events.h"
#include "exit_chain.h"
#include "platform_start.h"
#include "sound.h"
#include "text_output.h"
#include "text_screen.h"

using namespace velkore;

int main(int argc, char** argv) {
  const std::string use = argc > 1 ? argv[1] : "";
  StartPlatform(argc, argv,
                use == "full" ? machine::DisplayUse::kFullScreen : machine::DisplayUse::kConsole,
                true);
  const std::string command = argc > 2 ? argv[2] : "";
  if (command == "halt" && argc > 3) {
    WriteOutputLine("probe line");  // standard output, through the CRT device
    Halt(std::stoi(argv[3]));
  }
  if (command == "mode" && argc > 4) {
    SetVideoMode(static_cast<std::uint16_t>(std::stoi(argv[3], nullptr, 16)));
    Halt(std::stoi(argv[4]));
  }
  if (command == "tune" && argc > 3) {
    StartEventScheduler();
    StartSound();
    ClearEvents();
    PlayTones(ShortText(argv[3]));
    TEvent e;
    while (TonePlaying()) {
      GetEvent(e);
      if (e.What == EventSystem && e.System.Code == kToneEvent) ToneStep();
    }
    DisableSound();
    Halt(0);
  }
  Halt(2001);
}
