#include "machine.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <optional>
#include <string>
#include <utility>

#include "accounted_heap.h"
#include "console_stream.h"
#include "dos_drives.h"
#include "display_state.h"
#include "dos_files.h"
#include "dos_system.h"
#include "host_input.h"
#include "pit.h"
#include "standard_options.h"
#include "standard_output.h"
#include "video_bios.h"

namespace velkore::machine {
namespace {

// DOS's code for insufficient memory.
constexpr int kOutOfMemoryExit = 8;

// Memory held back from the start and given up when the host refuses an allocation, so
// the program's way out (its message, the exit chain) has room to run in.
constexpr std::size_t kOutOfMemoryReserve = 1 << 20;
void* g_reserve = nullptr;

[[noreturn]] void SayOutOfMemory() {
  dos::FlushStandardOutput();
  const std::string report = std::string(program_invocation_short_name) + ": out of memory\n";
  if (write(STDERR_FILENO, report.data(), report.size()) < 0) errno = 0;  // nowhere left to tell
  PowerOff(kOutOfMemoryExit);
}

void (*g_out_of_memory_exit)() = SayOutOfMemory;

// The new-handler: an allocation the host refuses ends the program its own way.
[[noreturn]] void OutOfMemory() {
  if (g_reserve == nullptr) {
    // The way out ran short as well: end with the bare code.
    static constexpr char kReport[] = "out of memory\n";
    if (write(STDERR_FILENO, kReport, sizeof kReport - 1) < 0) errno = 0;
    _exit(kOutOfMemoryExit);
  }
  std::free(std::exchange(g_reserve, nullptr));
  g_out_of_memory_exit();
  // The exit named ends the program; were it to come back, operator new would try again
  // on the reserve meant for the way out.
  _exit(kOutOfMemoryExit);
}

}  // namespace

void StartMachine(int argc, char** argv) {
  if (const std::optional<int> status = AnswerStandardOptions(argc, argv)) PowerOff(*status);
  // A file-size limit (ulimit -f) is a full disk to a DOS program: the write past it
  // fails with EFBIG and is reported as one, where the signal would end the program
  // with its work unsaved and a replacement left half-written beside its file.
  signal(SIGXFSZ, SIG_IGN);
  if (g_reserve == nullptr) g_reserve = std::malloc(kOutOfMemoryReserve);
  // An allocation the host refuses ends the program its own way, never with an exception
  // nobody catches and an abort.
  std::set_new_handler(OutOfMemory);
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

int ReportLostOutput(int exit_code) {
  // Every program writes standard output through DOS handle 1 (the console stream too).
  const int error = dos::StandardOutputError();
  if (error == 0) return exit_code;
  const std::string report =
      std::string(program_invocation_short_name) + ": standard output: " + std::strerror(error) + "\n";
  if (write(STDERR_FILENO, report.data(), report.size()) < 0) errno = 0;  // nowhere left to tell
  return (exit_code & 0xFF) == 0 ? kLostOutputExit : exit_code;
}

}  // namespace

void SetOutOfMemoryExit(void (*exit)()) { g_out_of_memory_exit = exit; }


void PowerOff(int exit_code) {
  console::Flush();
  // What the program printed comes before what the steps below may report.
  dos::FlushStandardOutput();
  KeepDisplayState();
  dos::CloseAllFiles();
  const int code = ReportLostOutput(exit_code);
  std::fflush(nullptr);
  std::exit(code & 0xFF);
}

}  // namespace velkore::machine
