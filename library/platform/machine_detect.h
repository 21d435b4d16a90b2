// Which PC this is: the signature of a known emulator in the machine's ROM, looked for
// once at start-up; and the idle step that gives the processor back while a program
// waits for input.
#pragma once

#include <cstdint>

namespace velkore {

// 0 none recognised, 10h DOSBox, 20h QEMU, 30h VirtualBox, 40h VMware: the high nibble
// of the low byte names the family.
extern std::uint16_t MachineId;
extern std::uint16_t MachineDetail;  // always 0

inline constexpr std::uint16_t kMachineDOSBox = 0x10;
inline constexpr std::uint16_t kMachineQEMU = 0x20;
inline constexpr std::uint16_t kMachineVirtualBox = 0x30;
inline constexpr std::uint16_t kMachineVMware = 0x40;

// 0 none; 1 halt; 2 power-management BIOS; 3 power-management BIOS, else halt; 255 not
// yet decided (becomes 3). It starts at 0, whose idle step still waits for the next
// displayed frame (interrupt_time.h), so no program spins a host core.
extern std::uint8_t IdleMode;

inline constexpr std::uint8_t kIdleNone = 0;
inline constexpr std::uint8_t kIdleHalt = 1;
inline constexpr std::uint8_t kIdlePowerManagement = 2;
inline constexpr std::uint8_t kIdlePowerManagementOrHalt = 3;
inline constexpr std::uint8_t kIdleUndecided = 255;

void DetectMachine();
bool IsDOSBox();
bool IsEmulated();

// One idle step by IdleMode.
void IdleRoutine();

}  // namespace velkore
