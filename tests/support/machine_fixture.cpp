/*
 * Powers on the test machine for each test. EventsTest runs the whole MachineTest setup before it
 * starts events and the mouse, and its TearDown only removes the key tables again.
 */
#include "machine_fixture.h"

#include "command_table.h"
#include "events.h"
#include "machine.h"
#include "object.h"
#include "text_screen.h"

namespace suite_test {

using namespace velkore;

void PowerOnMachine() {
  machine::ResetMachineForTests();
  StartHeapAccounting();
  StartTextScreen();
  SetConsoleEcho(false);
}

void MachineTest::SetUp() { PowerOnMachine(); }

void EventsTest::SetUp() {
  MachineTest::SetUp();
  StartEvents();
  SetupMouse();
  IdleHook = nullptr;
  InstallBuiltInKeyTables();
}

void EventsTest::TearDown() { SetKeyTables(nullptr, 0, nullptr, 0); }

}  // namespace suite_test
