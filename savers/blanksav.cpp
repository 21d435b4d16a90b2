// BLANKSAV: the plain screen saver: a blank text screen until input ends it, then the
// old screen back.
#include "exit_chain.h"
#include "machine_detect.h"
#include "platform_start.h"
#include "screen_saver.h"
#include "standard_options.h"

const velkore::machine::ProgramUsage kUsage(
    "Usage: BLANKSAV\nA blank screen until a key or the mouse ends it.\n");

int main(int argc, char** argv) {
  using namespace velkore;
  StartPlatform(argc, argv, machine::DisplayUse::kFullScreen, true);
  IdleMode = kIdleUndecided;
  auto* saver = new TScreenSaver;
  saver->Run();
  delete saver;
  Halt(0);
}
