#include "memory_report.h"

#include <cstdint>
#include <string>

#include "events.h"
#include "exit_chain.h"
#include "object.h"
#include "text_screen.h"

namespace velkore {
namespace {

// Below these the program came close to running out of memory.
constexpr std::int32_t kLowFreeMemory = 32768;
constexpr std::int32_t kLowLargestBlock = 5120;

constexpr std::uint8_t kWhite = 15;
constexpr std::uint8_t kLightGrey = 7;
constexpr std::uint8_t kLightRed = 12;
constexpr std::uint8_t kLightCyan = 11;

void Write(std::uint8_t colour, const std::string& text) {
  TextAttr = colour;
  WriteText(text);
}

}  // namespace

void RunMemoryReport() {
  ReleaseKeyTables();
  const std::int32_t free_now = FreeMemoryNow();
  const bool leaked = free_now != Heap.StartFreeMemory;
  if (!leaked && Heap.LowestFreeMemory >= kLowFreeMemory &&
      Heap.LowestLargestBlock >= kLowLargestBlock) {
    return;
  }
  // Like the fatal error report, it also goes to the console stream, so that it is read
  // after a full-screen program has given the terminal back.
  const bool echo = ConsoleEcho();
  SetConsoleEcho(true);
  TextAttr = kWhite;
  if (WhereX() != 1) NewLine();
  Write(kLightGrey, "MEMORY USED " + std::to_string(Heap.StartFreeMemory - Heap.LowestFreeMemory) +
                        ", FREE " + std::to_string(Heap.LowestLargestBlock));
  NewLine();
  WriteText("STATE, ");
  if (leaked) {
    Write(kLightRed, "ERROR " + std::to_string(LargestBlockNow()) + "/" + std::to_string(free_now));
  } else {
    Write(kLightRed, "LOW ");
    Write(kLightCyan,
          std::to_string(Heap.LowestLargestBlock) + "/" + std::to_string(Heap.LowestFreeMemory));
  }
  TextAttr = kLightGrey;
  NewLine();
  SyncCursor();
  SetConsoleEcho(echo);
}

void InstallMemoryReport() {
  AddExitStep(RunMemoryReport);
}

}  // namespace velkore
