#include "machine.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "accounted_heap.h"
#include "dos_drives.h"
#include "display_state.h"
#include "dos_files.h"
#include "host_input.h"
#include "pit.h"
#include "video_bios.h"

namespace velkore::machine {

void StartMachine(int argc, char** argv) {
  // A file-size limit (ulimit -f) is a full disk to a DOS program: the write past it
  // fails with EFBIG and is reported as one, where the signal would end the program
  // with its work unsaved and a replacement left half-written beside its file.
  signal(SIGXFSZ, SIG_IGN);
  dos::HoldStandardDescriptors();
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

namespace {

// A script reading the program's output must learn that it is cut short: the loss is
// told on standard error, and a program that would have ended well ends with this code
// (the library's code for a write that did not go through) instead.
constexpr int kLostOutputExit = 160;

// The error that first cut standard output short, written through DOS handle 1 or
// through the C library's stream (the font tools print that way), or 0.
int LostOutputError() {
  if (const int error = dos::StandardOutputError(); error != 0) return error;
  errno = 0;
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) return errno != 0 ? errno : EIO;
  return 0;
}

int ReportLostOutput(int exit_code) {
  const int error = LostOutputError();
  if (error == 0) return exit_code;
  const std::string report =
      std::string(program_invocation_short_name) + ": standard output: " + std::strerror(error) + "\n";
  if (write(STDERR_FILENO, report.data(), report.size()) < 0) errno = 0;  // nowhere left to tell
  return (exit_code & 0xFF) == 0 ? kLostOutputExit : exit_code;
}

}  // namespace

void PowerOff(int exit_code) {
  KeepDisplayState();
  dos::CloseAllFiles();
  const int code = ReportLostOutput(exit_code);
  std::fflush(nullptr);
  std::exit(code & 0xFF);
}

}  // namespace velkore::machine
