/*
 * Starts the virtual machine, then heap accounting, then the DOS start-up check, in that order.
 */
#include "runtime_start.h"

#include "dos_services.h"
#include "machine.h"
#include "object.h"

namespace velkore {

void StartRuntime(int argc, char** argv) {
  machine::StartMachine(argc, argv);
  StartHeapAccounting();
  DosStartupCheck();
}

}  // namespace velkore
