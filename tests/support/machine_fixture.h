// A virtual PC powered on afresh for each test, with the library's pieces over it started
// as a program starts them, so tests need not copy the power-on sequence.
#pragma once

#include <gtest/gtest.h>

namespace suite_test {

// The machine reset (ResetMachineForTests), heap accounting started, and the text screen
// read from mode 3 with the console echo off, so tests write nothing to the console.
void PowerOnMachine();

// A test on a machine powered on by PowerOnMachine.
class MachineTest : public testing::Test {
 protected:
  void SetUp() override;
};

// The same with the event layer started: no input but what the test gives, the mouse
// set up, no idle routine, and the built-in key map, taken away again afterwards.
class EventsTest : public MachineTest {
 protected:
  void SetUp() override;
  void TearDown() override;
};

}  // namespace suite_test
