/*
 * Both idle calls sleep through WaitForInputOrTick; the power-management call does so only while
 * the BIOS counts as present.
 */
#include "cpu_idle.h"

#include <cstdlib>
#include <cstring>

#include "interrupt_time.h"

namespace velkore::machine {
namespace {

bool& PowerManagementPresent() {
  // Read once from VPC_APM on first use: present unless it is exactly "0"; SetPowerManagementBios
  // overwrites it through the returned reference.
  static bool present = [] {
    const char* setting = std::getenv("VPC_APM");
    return setting == nullptr || std::strcmp(setting, "0") != 0;
  }();
  return present;
}

}  // namespace

void HaltUntilInterrupt() {
  WaitForInputOrTick();
}

bool PowerManagementIdle() {
  if (!PowerManagementPresent()) return false;
  WaitForInputOrTick();
  return true;
}

void SetPowerManagementBios(bool present) {
  PowerManagementPresent() = present;
}

}  // namespace velkore::machine
