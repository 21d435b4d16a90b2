// LIFESAV: a cellular automaton on the graphics screen, run flat out: with the idle mode
// left at "none" each pass waits only for the next displayed frame.
#include "exit_chain.h"
#include "life_saver.h"
#include "platform_start.h"
#include "standard_options.h"

const velkore::machine::ProgramUsage kUsage(
    "Usage: LIFESAV\nA cellular automaton fills the screen until a key or the mouse ends it.\n");

int main(int argc, char** argv) {
  using namespace velkore;
  StartPlatform(argc, argv, machine::DisplayUse::kFullScreen, true);
  auto* saver = new TLifeSaver;
  saver->Run();
  delete saver;
  Halt(0);
}
