#include "machine_detect.h"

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

bool MatchesAt(const Signature& signature, std::uint16_t offset) {
  const std::uint8_t* rom = machine::RealPointer(signature.segment, offset);
  for (std::size_t i = 0; i < signature.text.size(); ++i) {
    if (RomLetter(rom[i]) != signature.text[i]) return false;
  }
  return true;
}

bool Found(const Signature& signature) {
  for (std::uint32_t offset = signature.first; offset <= signature.last; ++offset) {
    if (MatchesAt(signature, static_cast<std::uint16_t>(offset))) return true;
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
