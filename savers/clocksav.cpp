// CLOCKSAV: the big seven-segment clock. The scale read from the settings file is
// written back only when the one in use at the end differs from it.
#include "clock_saver.h"
#include "exit_chain.h"
#include "machine_detect.h"
#include "platform_start.h"
#include "standard_options.h"

const velkore::machine::ProgramUsage kUsage(
    "Usage: CLOCKSAV\nA big clock jumps about the screen until a key or the mouse ends it; S "
    "changes its size.\n");

int main(int argc, char** argv) {
  using namespace velkore;
  StartPlatform(argc, argv, machine::DisplayUse::kFullScreen, true);
  const int scale_read = ReadClockScale();
  IdleMode = kIdleUndecided;
  auto* saver = new TClockSaver(scale_read);
  saver->Run();
  const int scale_used = saver->CurrentScale;
  delete saver;
  if (scale_used != scale_read) WriteClockScale(scale_used);
  Halt(0);
}
