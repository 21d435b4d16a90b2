// GLIDEVUE: shows text files on the text screen and moves through them a line or a page
// at a time, each new line sliding in pixel row by pixel row.
#include "exit_chain.h"
#include "glidevue_run.h"
#include "platform_start.h"
#include "standard_options.h"

const velkore::machine::ProgramUsage kUsage(velkore::glidevue::UsageText);

int main(int argc, char** argv) {
  using namespace velkore;
  const bool usage_only = argc < 2;
  StartPlatform(argc, argv,
                usage_only ? machine::DisplayUse::kConsole : machine::DisplayUse::kFullScreen,
                false);
  Halt(glidevue::Run(argc, argv));
}
