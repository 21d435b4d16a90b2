// A freshly powered-on virtual PC in mode 3 with the text screen read from it, and
// helpers that look at the screen as video memory holds it.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "machine_fixture.h"

namespace suite_test {

class ScreenTest : public MachineTest {
 protected:
  void SetUp() override;
};

// Row `row` (1-based) of the screen as code page 437 bytes, trailing spaces removed.
std::string ScreenRow(int row);
// The attribute of the cell at screen column x, row y (1-based).
std::uint8_t AttrAt(int x, int y);
char CharAt(int x, int y);
// Fills the whole screen with one character, so blanks that were written show.
void FillScreen(char c);

}  // namespace suite_test
