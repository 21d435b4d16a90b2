// The exit memory report's colours, read from the screen it wrote.
#include <gtest/gtest.h>

#include <string>

#include "accounted_heap.h"
#include "memory_report.h"
#include "object.h"
#include "pc_memory.h"
#include "text_screen.h"
#include "machine_fixture.h"

namespace {

using namespace velkore;

class MemoryReportColours : public suite_test::MachineTest {
 protected:
  void SetUp() override {
    MachineTest::SetUp();
    GotoXY(1, 1);
  }
};

// Each character of a screen row followed by its attribute as a hexadecimal digit, up
// to the last character that is not a space.
std::string Row(int row) {
  std::string cells;
  std::size_t used = 0;
  for (int x = 0; x < 80; ++x) {
    const auto offset = static_cast<std::uint16_t>(((row - 1) * 80 + x) * 2);
    const auto c = static_cast<char>(machine::PeekByte(machine::kColorTextSegment, offset));
    cells += c;
    cells += "0123456789ABCDEF"[machine::PeekByte(machine::kColorTextSegment, offset + 1) & 15];
    if (c != ' ') used = cells.size();
  }
  return cells.substr(0, used);
}

// `text` written in one colour, as Row shows it.
std::string In(char colour, const std::string& text) {
  std::string cells;
  for (char c : text) {
    cells += c;
    cells += colour;
  }
  return cells;
}

TEST_F(MemoryReportColours, LowWaterMarksAreRedAndCyan) {
  Heap.LowestFreeMemory = 30000;
  Heap.LowestLargestBlock = 30000;
  RunMemoryReport();
  EXPECT_EQ(Row(1), In('7', "MEMORY USED " + std::to_string(Heap.StartFreeMemory - 30000) +
                                ", FREE 30000"));
  EXPECT_EQ(Row(2), In('7', "STATE, ") + In('C', "LOW ") + In('B', "30000/30000"));
  EXPECT_EQ(TextAttr, 7);
}

TEST_F(MemoryReportColours, MemoryNotGivenBackIsAnErrorInRed) {
  void* kept = machine::HeapAllocate(16);
  RunMemoryReport();
  const std::string now = std::to_string(FreeMemoryNow());
  EXPECT_EQ(Row(2), In('7', "STATE, ") + In('C', "ERROR " + now + "/" + now));
  machine::HeapFree(kept);
}

TEST_F(MemoryReportColours, NothingAtTheLimitsIsReported) {
  Heap.LowestFreeMemory = 32768;
  Heap.LowestLargestBlock = 5120;
  RunMemoryReport();
  EXPECT_EQ(Row(1), "");
}

}  // namespace
