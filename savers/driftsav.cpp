// DRIFTSAV: drifting, splitting points on the graphics screen. It paces itself by the
// timer tick and leaves the idle mode at "none".
#include "drift_saver.h"
#include "exit_chain.h"
#include "platform_start.h"
#include "standard_options.h"

const velkore::machine::ProgramUsage kUsage(
    "Usage: DRIFTSAV\nDrifting, splitting points until a key or the mouse ends them.\n");

int main(int argc, char** argv) {
  using namespace velkore;
  StartPlatform(argc, argv, machine::DisplayUse::kFullScreen, true);
  auto* saver = new TDriftSaver;
  saver->Run();
  delete saver;
  Halt(0);
}
