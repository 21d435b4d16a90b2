// The text as the viewer walks it: read from the start a piece at a time, its end read
// ahead from the back and the lines above it read as they are reached, a pipe that
// delivers slowly, a followed file that grows, and a file that turns out not to be UTF-8
// late. Whatever the way, the lines are those of reading the whole text in one go.
#include "text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "machine_fixture.h"
#include "memory_text.h"

namespace suite_test {
namespace {

using velkore::glidevue::Text;
using Lines = std::vector<std::string>;

constexpr int kWidth = 80;
// Longer than the loader reads at once when asked for the end, so the end is read ahead.
constexpr std::size_t kLargeText = 6 * 1024 * 1024;

// Everything read from the start.
Lines ReadWhole(const std::string& bytes) {
  Text text(kWidth, OnePart(bytes));
  while (text.Step()) {
  }
  EXPECT_TRUE(text.Complete());
  return LinesOf(text);
}

// The end first, then every line above it by walking up from the last. A walk that
// stops above the first line (a piece to be read again byte for byte) goes again after
// a step of the reading, as the viewer's next look does.
Lines ReadFromTheEnd(Text& text) {
  text.ReadFirst(25);
  EXPECT_TRUE(text.ReachEnd(27));
  for (int walk = 0; walk < 10; ++walk) {
    Lines lines;
    Text::Line top;
    for (Text::Line line = text.Last(); line; line = text.Previous(line)) {
      lines.emplace_back(text.TextOf(line));
      top = line;
    }
    if (top == text.First()) return {lines.rbegin(), lines.rend()};
    text.Step();
  }
  ADD_FAILURE() << "the walk up never reached the first line";
  return {};
}

// `line` repeated until the text is large.
std::string Repeated(const std::string& line) {
  std::string text;
  for (int i = 0; text.size() < kLargeText; ++i) text += line + std::to_string(i) + "\n";
  return text;
}

// Made only by the test that uses it: every test of the program runs in a process of its
// own, which would otherwise make all of them at its start.
struct LargeText {
  const char* name;
  std::string (*make)();
};

void PrintTo(const LargeText& c, std::ostream* os) {
  *os << c.name;
}

class EndReadAhead : public MachineTest, public testing::WithParamInterface<LargeText> {};

TEST_P(EndReadAhead, GivesTheLinesOfTheWholeText) {
  const std::string bytes = GetParam().make();
  const Lines whole = ReadWhole(bytes);
  Text text(kWidth, OnePart(bytes));
  EXPECT_EQ(ReadFromTheEnd(text), whole);
  // The loader, reaching the lines read ahead, makes one list of them: none twice.
  while (text.Step()) {
  }
  EXPECT_TRUE(text.Complete());
  EXPECT_EQ(LinesOf(text), whole);
}

TEST_P(EndReadAhead, MeetsTheLoaderHalfway) {
  const std::string bytes = GetParam().make();
  const Lines whole = ReadWhole(bytes);
  Text text(kWidth, OnePart(bytes));
  text.ReadFirst(25);
  ASSERT_TRUE(text.ReachEnd(27));
  for (int i = 0; i < 40; ++i) text.Step();  // the loader is on its way
  EXPECT_EQ(ReadFromTheEnd(text), whole);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, EndReadAhead,
    testing::Values(
        LargeText{"ShortLines", [] { return Repeated("the quick brown fox jumps over the dog "); }},
        LargeText{"WrappedLinesWithTabs",
                  [] { return Repeated("a\tline\tof tabs " + std::string(90, 'x') + " and words after it "); }},
        LargeText{"LinesOfExactlyTheWidth", [] { return Repeated(std::string(74, 'w') + "\r\nnext "); }},
        LargeText{"CarriageReturnsAndNoLastLineFeed",
                  [] { return Repeated("dos line\r\n") + "no line feed at the end"; }},
        LargeText{"Utf8", [] {
                    return Repeated("gr\xC3\xB6\xC3\x9F"
                                    "e \xE2\x82\xAC ");
                  }},
        // A line far longer than a piece read ahead: its start is looked for further back.
        LargeText{"OneVeryLongLine",
                  [] { return Repeated("short ") + std::string(300000, 'y') + "\n" + Repeated("after "); }},
        LargeText{"NotUtf8NearTheEnd", [] { return Repeated("caf\xC3\xA9 ") + "Latin-1: caf\xE9\n"; }},
        LargeText{"NotUtf8InTheMiddle", [] { return Repeated("x") + "\xFF\n" + Repeated("y"); }}),
    [](const testing::TestParamInfo<LargeText>& info) { return std::string(info.param.name); });

using TextTest = MachineTest;

// A pipe delivers a piece at a time: the unfinished last line shows, is taken back when
// the rest comes, and the lines end up those of one go.
TEST_F(TextTest, APipeThatDeliversSlowly) {
  const std::string bytes =
      "first line\nsecond li"
      "ne, longer than one screen row: " +
      std::string(100, 'z') + "\nthird\n";
  auto pipe = std::make_shared<MemoryBytes>(MemoryBytes{bytes, 0, false});
  std::vector<velkore::glidevue::TextPart> parts;
  parts.push_back(MemoryPart(pipe, false));
  Text text(kWidth, std::move(parts));
  text.ReadFirst(25);
  EXPECT_EQ(LinesOf(text), Lines{});
  pipe->let_through = 20;
  while (text.Step()) {
  }
  EXPECT_EQ(LinesOf(text), (Lines{"first line", "second li"}));
  EXPECT_FALSE(text.Complete());
  pipe->let_through = bytes.size();
  pipe->writer_gone = true;
  while (text.Step()) {
  }
  EXPECT_TRUE(text.Complete());
  EXPECT_EQ(LinesOf(text), ReadWhole(bytes));
}

// A pipe found not to be UTF-8 goes on byte for byte from that byte; what came before is
// gone and stays as it was read.
TEST_F(TextTest, APipeNotUtf8GoesOnByteForByte) {
  const std::string bytes =
      "caf\xC3\xA9\n"
      "caf\xE9 \xC3\xA9\n";
  Text text(kWidth, OnePart(bytes, false));
  while (text.Step()) {
  }
  EXPECT_EQ(LinesOf(text), (Lines{"caf\x82", "caf\xE9 \xC3\xA9"}));
}

// Followed, a file's end moves with it: the unfinished line is completed, new lines come.
TEST_F(TextTest, AFollowedFileGrows) {
  auto file = std::make_shared<MemoryBytes>(MemoryBytes{NumberedText(3) + "unfini"});
  std::vector<velkore::glidevue::TextPart> parts;
  parts.push_back(MemoryPart(file));
  Text text(kWidth, std::move(parts));
  while (text.Step()) {
  }
  EXPECT_EQ(text.TextOf(text.Last()), "unfini");
  file->bytes += "shed\nmore\n";
  EXPECT_FALSE(text.Step());  // not followed: the size when opened is the end
  text.Follow(true);
  while (text.Step()) {
  }
  EXPECT_EQ(LinesOf(text), (Lines{"line 0", "line 1", "line 2", "unfinished", "more"}));
  text.Follow(false);
}

// Followed after the end was read ahead: the lines ahead grow, and still become one with
// the loader's.
TEST_F(TextTest, AFollowedFileGrowsAfterItsEndWasReadAhead) {
  auto file = std::make_shared<MemoryBytes>(MemoryBytes{Repeated("old ")});
  std::vector<velkore::glidevue::TextPart> parts;
  parts.push_back(MemoryPart(file));
  Text text(kWidth, std::move(parts));
  text.ReadFirst(25);
  ASSERT_TRUE(text.ReachEnd(27));
  text.Follow(true);
  file->bytes += "new line\n";
  text.Step();
  EXPECT_EQ(text.TextOf(text.Last()), "new line");
  file->bytes += "newer line\n";
  for (int i = 0; i < 1000 && !text.Complete(); ++i) text.Step();
  while (text.Step()) {
  }
  EXPECT_EQ(LinesOf(text), ReadWhole(file->bytes));
}

// Found not to be UTF-8 after the screen moved on, the file is read again byte for byte
// and the screen's first line is the same line of it as before.
TEST_F(TextTest, ReadAgainByteForByteKeepsTheFirstLine) {
  std::string bytes = NumberedText(1000);
  bytes += std::string(200000, 'x') + "\n\xFF\n";
  Text text(kWidth, OnePart(bytes));
  text.ReadFirst(25);
  Text::Line top = text.First();
  for (int i = 0; i < 500; ++i) top = text.Next(top);
  text.Anchor(&top);
  while (text.Step()) {
  }
  EXPECT_EQ(text.TextOf(top), "line 500");
  EXPECT_EQ(text.TextOf(text.Last()), "\xFF");
  text.Anchor(nullptr);
}

// The texts one after another, each from the second on after its heading; one that
// gives no text has its heading all the same.
TEST_F(TextTest, PartsFollowEachOtherWithHeadings) {
  std::vector<velkore::glidevue::TextPart> parts;
  parts.push_back(MemoryPart(std::make_shared<MemoryBytes>(MemoryBytes{"one\n"}), true, "A"));
  parts.push_back({velkore::ShortText("-"), nullptr, false});
  parts.push_back(MemoryPart(std::make_shared<MemoryBytes>(MemoryBytes{"two"}), false, "B"));
  Text text(kWidth, std::move(parts));
  while (text.Step()) {
  }
  const std::string left(38, '='), right(37, '=');
  EXPECT_EQ(LinesOf(text), (Lines{"one", "", " " + left + ">-<" + right, "", "",
                                  " " + left + ">B<" + right, "", "two"}));
}

}  // namespace
}  // namespace suite_test
