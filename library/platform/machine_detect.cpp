#include "machine_detect.h"

#include <cstring>
#include <string_view>

#include "cpu_idle.h"
#include "interrupt_time.h"
#include "pc_memory.h"

namespace velkore {

std::uint16_t MachineId = 0;
std::uint16_t MachineDetail = 0;
std::uint8_t IdleMode = kIdleNone;

namespace {

struct Signature {
  std::string_view text;
  std::uint16_t segment;
  std::uint16_t first, last;  // start offsets tried
  std::uint16_t id;
};

// In the order tried; the first found wins.
constexpr Signature kSignatures[] = {
    {"THE DOSBOX TEAM", 0xF000, 0xE000, 0xE0FF, kMachineDOSBox},
    {"QEMU", 0xF000, 0x0000, 0xEFFF, kMachineQEMU},
    {"ORACLE VM VIRTUALBOX", 0xFFE0, 0x0000, 0x1FFF, kMachineVirtualBox},
    {"VMWARE VIRTUAL PLATFORM", 0xF000, 0x0000, 0x1FFF, kMachineVMware},
};

// A ROM byte "a" to "z" counts as its capital.
char RomLetter(std::uint8_t byte) {
  return static_cast<char>(byte >= 'a' && byte <= 'z' ? byte - ('a' - 'A') : byte);
}

bool MatchesAt(const Signature& signature, const std::uint8_t* rom) {
  for (std::size_t i = 0; i < signature.text.size(); ++i) {
    if (RomLetter(rom[i]) != signature.text[i]) return false;
  }
  return true;
}

// Tried only where the first letter stands, in either case: the ROM is mostly other
// bytes, and memchr passes over them many at a time.
bool Found(const Signature& signature) {
  const std::uint8_t* start = machine::RealPointer(signature.segment, signature.first);
  const std::uint8_t* end = start + (signature.last - signature.first + 1);
  const char capital = signature.text.front();
  const char small = capital >= 'A' && capital <= 'Z' ? capital + ('a' - 'A') : capital;
  for (const char letter : {capital, small}) {
    for (const std::uint8_t* at = start;
         (at = static_cast<const std::uint8_t*>(std::memchr(at, letter, end - at))) != nullptr;
         ++at) {
      if (MatchesAt(signature, at)) return true;
    }
  }
  return false;
}

int Family() {
  return (MachineId & 0xF0) >> 4;
}

}  // namespace

void DetectMachine() {
  MachineId = 0;
  MachineDetail = 0;
  for (const auto& signature : kSignatures) {
    if (Found(signature)) {
      MachineId = signature.id;
      return;
    }
  }
}

bool IsDOSBox() {
  return Family() == 1;
}
bool IsEmulated() {
  return Family() != 0;
}

void IdleRoutine() {
  switch (IdleMode) {
    case kIdleNone:
      // No idling, yet no spinning either: one pass per displayed frame.
      machine::WaitForInputOrFrame();
      return;
    case kIdleHalt:
      machine::HaltUntilInterrupt();
      return;
    case kIdleUndecided:
      IdleMode = kIdlePowerManagementOrHalt;
      return;
    default:
      // Without a power-management BIOS the call is not tried again: 2 becomes none,
      // 3 becomes halt.
      if (!machine::PowerManagementIdle()) IdleMode &= static_cast<std::uint8_t>(~2);
      return;
  }
}

}  // namespace velkore
