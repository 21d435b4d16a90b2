// GLIDEVUE: shows text files (or the text piped to it) on the text screen and moves
// through them a line or a page at a time, each new line sliding in pixel row by pixel
// row.
#include <memory>

#include "exit_chain.h"
#include "glidevue_run.h"
#include "machine_services.h"
#include "platform_start.h"
#include "standard_options.h"

const velkore::machine::ProgramUsage kUsage(velkore::glidevue::UsageText);

int main(int argc, char** argv) {
  using namespace velkore;
  // Standard input is taken as the text before the platform starts, which then reads the
  // keys from the terminal.
  std::unique_ptr<machine::PipedText> piped;
  if (glidevue::ShowsStandardInput(argc, argv)) piped = machine::PipedText::TakeStandardInput();
  const bool usage_only = argc < 2 && !piped;
  StartPlatform(argc, argv,
                usage_only ? machine::DisplayUse::kConsole : machine::DisplayUse::kFullScreen,
                false);
  Halt(glidevue::Run(argc, argv, std::move(piped)));
}
