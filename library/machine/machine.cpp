#include "machine.h"

#include <cstdio>
#include <cstdlib>

#include "accounted_heap.h"
#include "dos_drives.h"
#include "dos_files.h"
#include "host_input.h"
#include "pit.h"
#include "video_bios.h"

namespace velkore::machine {

void StartMachine(int argc, char** argv) {
  dos::InitDrives();
  dos::RecordCommandLine(argc, argv);
  InitHeap();
}

void ResetMachineForTests() {
  dos::InitDrives();
  InitHeap();
  video::PowerOn();
  PowerOnInputDevices();
  pit::PowerOn();
  UseInputScript("");
}

void PowerOff(int exit_code) {
  dos::CloseAllFiles();
  std::fflush(nullptr);
  std::exit(exit_code & 0xFF);
}

}  // namespace velkore::machine
