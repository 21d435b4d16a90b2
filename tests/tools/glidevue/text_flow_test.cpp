// Flowing text into display lines, and the UTF-8 reading that comes before it.
#include "text_flow.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "file_reading.h"

namespace {

using velkore::glidevue::TextFlow;
using velkore::glidevue::Utf8ToCp437;
using Lines = std::vector<std::string>;

// The lines of `text` flowed at `width`, the text given in pieces of `piece` bytes.
Lines Flowed(const std::string& text, int width = 80, std::size_t piece = 80) {
  // Each display line the flow hands to the callback is stored, and Finish gives out a last line
  // that has no final line feed. With 200 bytes and piece 80, Add gets 80, 80 and 40 bytes.
  Lines lines;
  TextFlow flow(width, [&lines](std::string_view line) { lines.emplace_back(line); });
  for (std::size_t at = 0; at < text.size(); at += piece) flow.Add(text.substr(at, piece));
  flow.Finish();
  return lines;
}

// One flowing case: name names the test and is all PrintTo shows, and width is 80 unless given.
struct FlowCase {
  const char* name;
  std::string text;
  Lines lines;
  int width = 80;
};

// Lets gtest print a failing case by its name instead of its bytes.
void PrintTo(const FlowCase& c, std::ostream* os) {
  *os << c.name;
}

// Exactly the default width.
const std::string k80(80, 'a');

class Flow : public testing::TestWithParam<FlowCase> {};

TEST_P(Flow, GivesTheLines) {
  const FlowCase& c = GetParam();
  // Pieces of 80 come first. The loop then tries pieces of 1, which split every CR LF pair across
  // Add calls, and of 65536, which hand each case over in one Add.
  EXPECT_EQ(Flowed(c.text, c.width), c.lines);
  // Where the pieces end does not matter.
  for (const std::size_t piece : {std::size_t{1}, std::size_t{7}, std::size_t{65536}}) {
    EXPECT_EQ(Flowed(c.text, c.width, piece), c.lines) << "pieces of " << piece;
  }
}

// Tabs go to the next multiple of four columns: a tab at column 1 moves to 4, one at column 3
// gives one space, and one at column 5 moves to 8. A line of exactly the width is followed by an
// empty display line, while 79 characters, or 90 split into 80 and 10, are not. A word longer than
// the width is cut at the width, and the space after it starts the next display line.
INSTANTIATE_TEST_SUITE_P(
    Cases, Flow,
    testing::Values(
        FlowCase{"HundredLetters",
                 std::string(100, 'x') + "\r\n",
                 {std::string(80, 'x'), std::string(20, 'x')}},
        FlowCase{"BreakAfterTheLastSpace", "aaa bbb\n", {"aaa", "bbb"}, 6},
        FlowCase{"TabToColumnFour", "a\tb\n", {"a   b"}},
        FlowCase{"TabAtColumnFourIsOneSpace", "abc\td\n", {"abc d"}},
        FlowCase{"TabsOfLaterLinesCountFromTheirStart", "ab\ncdefg\th\n", {"ab", "cdefg   h"}},
        FlowCase{"ExactlyTheWidthThenAnEmptyLine", k80 + "\r\nnext\r\n", {k80, "", "next"}},
        FlowCase{"ExactlyTheWidthWithSpacesBreaksAtTheLast",
                 std::string(40, 'a') + " " + std::string(39, 'b') + "\n",
                 {std::string(40, 'a'), std::string(39, 'b')}},
        FlowCase{"TrailingBlanksDropped", "text \t \nnext\n", {"text", "next"}},
        FlowCase{"EmptyLinesKept", "\n\nx\n", {"", "", "x"}},
        FlowCase{"LastLineWithoutLineFeedStaysWhole", "a last line", {"a last line"}},
        FlowCase{"EmptyText", "", {}},
        FlowCase{"NoLineEndsAtAll",
                 std::string(200, 'z'),
                 {std::string(80, 'z'), std::string(80, 'z'), std::string(40, 'z')}},
        FlowCase{
            "ControlBytesStay", std::string("\0\1x\x1b", 4) + "\n", {std::string("\0\1x\x1b", 4)}},
        // Around the width, and the bytes that keep a short line from going straight.
        FlowCase{"OneShortOfTheWidthIsOneLine",
                 std::string(79, 'a') + "\r\nb\n",
                 {std::string(79, 'a'), "b"}},
        FlowCase{"CarriageReturnsInsideALineDropped", "ab\rcd\r\r\nplain \r\n", {"abcd", "plain"}},
        FlowCase{"DroppedCarriageReturnMakesTheExactWidth",
                 std::string(79, 'a') + "\rb\r\nc\n",
                 {std::string(79, 'a') + "b", "", "c"}},
        FlowCase{"LoneCarriageReturnAtTheEnd", "ab\r", {"ab"}},
        // Longer lines of words, which go a display line at a time, and the bytes that
        // hand the rest of such a line to the general way.
        FlowCase{"LongLinesBreakAfterTheirLastSpaces",
                 "aaaa bbbb cccc dddd eeee ffff\r\none two three four five six seven\nend",
                 {"aaaa bbbb", "cccc dddd", "eeee ffff", "one two", "three four", "five six",
                  "seven", "end"},
                 12},
        FlowCase{"WordsLongerThanTheWidthAreCutAndTheSpaceAfterKept",
                 "abcdefghijklmnop qr\n",
                 {"abcdefgh", "ijklmnop", " qr"},
                 8},
        FlowCase{"RunOfSpacesAtACutIsAnEmptyLine", "aaaa      bbbb\n", {"aaaa", "", "bbbb"}, 6},
        FlowCase{
            "TabAfterTheFirstDisplayLine", "aaaa bbbb cccc\tdd\n", {"aaaa bbbb", "cccc", "dd"}, 10},
        FlowCase{"CarriageReturnInsideALongLineDropped",
                 "aaaa\rbbbb cccc dddd\n",
                 {"aaaabbbb", "cccc dddd"},
                 10},
        FlowCase{"ShortLinesAfterATabAndALongLine",
                 "\tx\n" + std::string(90, 'y') + "\nshort\nform\x0c feed\nlast \n",
                 {"    x", std::string(80, 'y'), std::string(10, 'y'), "short", "form\x0c feed",
                  "last"}}),
    [](const testing::TestParamInfo<FlowCase>& info) { return std::string(info.param.name); });

// One decoding case; cp437 is compared only when valid is true.
struct DecodeCase {
  const char* name;
  std::string bytes;
  bool valid;
  std::string cp437;  // when valid
};

void PrintTo(const DecodeCase& c, std::ostream* os) {
  *os << c.name;
}

class Utf8 : public testing::TestWithParam<DecodeCase> {};

TEST_P(Utf8, TakesCharactersIntoCodePage437) {
  const DecodeCase& c = GetParam();
  // Each case is decoded in pieces of 1, which split every multibyte character across Decode
  // calls, and of 64, which are whole for these cases, with a fresh decoder each time.
  for (const std::size_t piece : {std::size_t{1}, std::size_t{64}}) {
    Utf8ToCp437 decoder;
    std::string out;
    bool valid = true;
    // Feeding stops at the first piece that Decode refuses.
    for (std::size_t at = 0; at < c.bytes.size() && valid; at += piece) {
      valid = decoder.Decode(c.bytes.substr(at, piece), out);
    }
    // Every Decode can succeed and the text still end inside a character, as in CutShort, so the
    // decoder must also stand at a character end.
    valid = valid && decoder.AtCharacterEnd();
    EXPECT_EQ(valid, c.valid) << "pieces of " << piece;
    if (c.valid) {
      EXPECT_EQ(out, c.cp437) << "pieces of " << piece;
    }
  }
}

// A byte order mark is dropped only at the start: a later one becomes a question mark, like any
// character with no glyph in code page 437. Latin-1 bytes, an overlong form, a surrogate and a
// value beyond U+10FFFF are refused.
INSTANTIATE_TEST_SUITE_P(
    Cases, Utf8,
    testing::Values(DecodeCase{"Ascii", "plain\ttext\n", true, "plain\ttext\n"},
                    DecodeCase{"Latin",
                               "gr\xC3\xB6\xC3\x9F"
                               "e",
                               true,
                               "gr\x94\xE1"
                               "e"},
                    DecodeCase{"BoxAndFace", "\xE2\x95\x94\xE2\x98\xBA", true, "\xC9\x01"},
                    DecodeCase{"NoGlyphIsAQuestionMark", "\xE2\x82\xAC \xF0\x9F\x98\x80", true,
                               "? ?"},
                    DecodeCase{"ByteOrderMarkDropped", "\xEF\xBB\xBFx\xEF\xBB\xBF", true, "x?"},
                    DecodeCase{"Latin1IsNot",
                               "gr\xF6\xDF"
                               "e",
                               false, ""},
                    DecodeCase{"Overlong", "\xC0\xAF", false, ""},
                    DecodeCase{"Surrogate", "\xED\xA0\x80", false, ""},
                    DecodeCase{"BeyondUnicode", "\xF4\x90\x80\x80", false, ""},
                    DecodeCase{"CutShort", "ok\xE2\x95", false, ""}),
    [](const testing::TestParamInfo<DecodeCase>& info) { return std::string(info.param.name); });

// ASCII is let through without decoding only where it cannot be part of a character or a
// leading byte order mark.
TEST(Utf8, PassesAsciiUnchangedBetweenWholeCharacters) {
  Utf8ToCp437 decoder;
  std::string out;
  EXPECT_FALSE(decoder.PassesUnchanged("plain"));  // the start, where a mark may stand
  ASSERT_TRUE(decoder.Decode("x", out));
  // After a whole character, plain ASCII passes, including tab, CR and LF, and so does an empty
  // text.
  EXPECT_TRUE(decoder.PassesUnchanged("plain\ttext\r\n"));
  EXPECT_TRUE(decoder.PassesUnchanged(""));
  // One byte from 0x80 up, anywhere in the text, keeps it from passing unchanged.
  EXPECT_FALSE(decoder.PassesUnchanged("nearly plain\xC3\xA9"));
  EXPECT_FALSE(decoder.PassesUnchanged("\x80"));
  // A lead byte alone is accepted by Decode but leaves a character open.
  ASSERT_TRUE(decoder.Decode("\xC3", out));
  EXPECT_FALSE(decoder.PassesUnchanged("plain"));  // a character is still open
}

}  // namespace
