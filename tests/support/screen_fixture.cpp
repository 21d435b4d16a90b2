/*
 * Reads and writes the emulated machine's 80x25 colour text buffer directly; each cell is a
 * character byte followed by an attribute byte.
 */
#include "screen_fixture.h"

#include "display.h"
#include "pc_memory.h"
#include "text_screen.h"

namespace suite_test {

using namespace velkore;

void ScreenTest::SetUp() {
  MachineTest::SetUp();
  TextAttr = 0x07;
  FillChar = ' ';
  UpdateCursor = true;
  ScrollEnabled = true;
  ControlChars = true;
  InsertMode = 1;
  FontHeight = 8;
}

// Column 80, row 25 is ((24 * 80) + 79) * 2 = 3998.
static const std::uint8_t* Cell(int x, int y) {
  return machine::RealPointer(machine::kColorTextSegment,
                              static_cast<std::uint16_t>(((y - 1) * 80 + x - 1) * 2));
}

std::string ScreenRow(int row) {
  std::string text;
  for (int x = 1; x <= 80; ++x) text += static_cast<char>(*Cell(x, row));
  // On an all-blank row find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole row is
  // erased.
  return text.erase(text.find_last_not_of(' ') + 1);
}

std::uint8_t AttrAt(int x, int y) {
  return Cell(x, y)[1];
}
char CharAt(int x, int y) {
  return static_cast<char>(Cell(x, y)[0]);
}

void FillScreen(char c) {
  for (int y = 1; y <= 25; ++y) {
    for (int x = 1; x <= 80; ++x)
      *const_cast<std::uint8_t*>(Cell(x, y)) = static_cast<std::uint8_t>(c);
  }
}

}  // namespace suite_test
