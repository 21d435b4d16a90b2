#include "machine.h"

#include <cstdio>
#include <cstdlib>

#include "accounted_heap.h"
#include "dos_drives.h"
#include "dos_files.h"

namespace velkore::machine {

void StartMachine(int argc, char** argv) {
  dos::InitDrives();
  dos::RecordCommandLine(argc, argv);
  InitHeap();
}

void PowerOff(int exit_code) {
  dos::CloseAllFiles();
  std::fflush(nullptr);
  std::exit(exit_code & 0xFF);
}

}  // namespace velkore::machine
