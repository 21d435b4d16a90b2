// list_unit_probe COMMAND: a console program that starts the lists unit, for the exit
// memory report and the key map it installs.
//   clean     gives back all it takes
//   leak      keeps a 16-byte block to the end, after a line left unfinished
//   low       runs the heap down to 4 KiB free for a moment, then frees it
//   enter     prints the command the Enter key gives
#include <string>

#include "accounted_heap.h"
#include "events.h"
#include "exit_chain.h"
#include "list_unit_start.h"
#include "object.h"
#include "platform_start.h"
#include "text_output.h"

using namespace velkore;

// The block kept to the end: reachable from here, so the leak checker lets it be.
void* g_kept_block = nullptr;

int main(int argc, char** argv) {
  StartPlatform(argc, argv, machine::DisplayUse::kConsole, true);
  StartListUnit();
  StartEventScheduler();
  const std::string command = argc > 1 ? argv[1] : "";
  if (command == "leak") {
    WriteOutput("unfinished");
    g_kept_block = machine::HeapAllocate(16);
    MemoryAvailable(0);
  } else if (command == "low") {
    void* block = machine::HeapAllocate(static_cast<std::size_t>(FreeMemoryNow() - 4096));
    MemoryAvailable(0);
    machine::HeapFree(block);
  } else if (command == "enter") {
    PutEvent(TEvent{EventKey, {.Keyboard = {0, 0, 0x000D}}});
    TEvent e;
    GetEvent(e);
    WriteOutputLine(std::to_string(e.Message.Command));
  } else if (command != "clean") {
    Halt(2001);
  }
  Halt(0);
}
