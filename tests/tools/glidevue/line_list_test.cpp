// The packed line list: walked both ways across its blocks, and cut back.
#include "line_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "machine_fixture.h"

namespace {

using velkore::glidevue::LineList;

// Line i is i % 256 copies of one letter: i = 0 or 256 gives an empty line, and i = 27 gives 27
// b's.
std::string LineText(int i) {
  return std::string(static_cast<std::size_t>(i % 256), 'a' + i % 26);
}

std::vector<std::string> Forward(const LineList& list) {
  std::vector<std::string> texts;
  for (LineList::Line l = list.First(); l; l = list.Next(l)) texts.emplace_back(list.Text(l));
  return texts;
}

// Collected from Last via Previous, then reversed, so it compares with Forward's order.
std::vector<std::string> Backward(const LineList& list) {
  std::vector<std::string> texts;
  for (LineList::Line l = list.Last(); l; l = list.Previous(l)) texts.emplace_back(list.Text(l));
  return {texts.rbegin(), texts.rend()};
}

using LineListTest = suite_test::MachineTest;

TEST_F(LineListTest, WalksBothWaysAcrossBlocks) {
  LineList list;
  EXPECT_FALSE(list.First());
  EXPECT_FALSE(list.Last());
  std::vector<std::string> expected;
  for (int i = 0; i < 20000; ++i) {  // lines of 0 to 255 characters, several megabytes
    expected.push_back(LineText(i));
    ASSERT_TRUE(list.Append(expected.back()));
  }
  EXPECT_EQ(Forward(list), expected);
  EXPECT_EQ(Backward(list), expected);
  // Past either end the walk gives a default Line, which is what ends the loops in Forward and
  // Backward.
  EXPECT_EQ(list.Next(list.Last()), LineList::Line());
  EXPECT_EQ(list.Previous(list.First()), LineList::Line());
}

TEST_F(LineListTest, CutsBackToAMark) {
  LineList list;
  list.Append("kept");
  // Taken after the one kept line, so cutting back drops only the 5000 later lines, and appending
  // goes on after kept.
  const LineList::Mark mark = list.End();
  for (int i = 0; i < 5000; ++i) list.Append(LineText(i));
  list.CutBackTo(mark);
  EXPECT_EQ(Forward(list), std::vector<std::string>{"kept"});
  list.Append("again");
  EXPECT_EQ(Backward(list), (std::vector<std::string>{"kept", "again"}));
  // A default Mark cuts back to before the first line, emptying the list.
  list.CutBackTo(LineList::Mark{});
  EXPECT_FALSE(list.First());
}

}  // namespace
