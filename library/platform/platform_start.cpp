/*
 * Brings the platform up in a fixed order, each step relying on those before it.
 */
#include "platform_start.h"

#include "crt_device.h"
#include "display_power.h"
#include "dos_services.h"
#include "events.h"
#include "exit_chain.h"
#include "fatal_error_report.h"
#include "machine.h"
#include "machine_detect.h"
#include "object.h"
#include "text_screen.h"

namespace velkore {

void StartPlatform(int argc, char** argv, machine::DisplayUse use, bool report_fatal_errors) {
  machine::StartMachine(argc, argv);
  DetectMachine();
  StartHeapAccounting();
  machine::StartDisplay(use);
  StartEvents();
  StartTextScreen();
  // Console echo is on only for console display use.
  SetConsoleEcho(use == machine::DisplayUse::kConsole);
  InstallCrtDevice();
  // Standard output is given back before the display closes.
  AddExitStep([] {
    RemoveCrtDevice();
    machine::StopDisplay();
  });
  if (report_fatal_errors) InstallFatalErrorReport();
  DosStartupCheck();
}

}  // namespace velkore
