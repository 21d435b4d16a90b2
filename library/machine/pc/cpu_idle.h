// The two ways a PC program gives the processor back while it waits: the HLT
// instruction, which sleeps until the next interrupt, and the power-management BIOS's
// CPU idle call (interrupt 15h AX=5305h). On the host both sleep until input arrives or
// the timer ticks, so waiting never spins a core.
#pragma once

namespace velkore::machine {

void HaltUntilInterrupt();

// False (carry set) when the machine has no power-management BIOS; then nothing waits.
bool PowerManagementIdle();

// Whether the machine has a power-management BIOS; it has one unless VPC_APM is "0"
// (a test can also set it).
void SetPowerManagementBios(bool present);

}  // namespace velkore::machine
