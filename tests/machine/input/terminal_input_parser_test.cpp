// The terminal's bytes as PC keystrokes and mouse reports.
#include "terminal_input_parser.h"

#include <gtest/gtest.h>

#include <vector>

#include "input_script.h"

namespace {

using velkore::machine::HostInput;
using velkore::machine::InputScript;
using velkore::machine::TerminalInputParser;
using velkore::machine::keyboard::KeyKind;
using velkore::machine::keyboard::Keystroke;
using Clock = std::chrono::steady_clock;

// The shift-state words the expected keystrokes carry; they combine with |, as in the
// Alt+underscore case, where kAlt | kShift gives 0x020A.
constexpr std::uint16_t kShift = 0x0002, kCtrl = 0x0104, kAlt = 0x0208;

// Most cases name only the keystroke's code word, so the shift state defaults to none and the kind
// to an ordinary key.
HostInput Key(std::uint16_t code, std::uint16_t shift = 0, KeyKind kind = KeyKind::kNormal) {
  return HostInput::Key(Keystroke{code, shift, kind});
}

// A wheel input carries a signed notch count, and the parser reports one input per notch: button
// codes 64 and 65 give -1 and 1, while 66 gives nothing.
HostInput Wheel(int notches) {
  HostInput wheel{HostInput::Kind::kWheel};
  wheel.wheel = notches;
  return wheel;
}

// The name both labels a failing case and becomes the generated test's name, so each must be
// unique and made of characters a test name allows.
struct ParserCase {
  const char* name;
  std::string bytes;
  std::vector<HostInput> expected;
};

// gtest picks this overload up, so a failing case is printed by its name rather than by its raw
// bytes.
void PrintTo(const ParserCase& c, std::ostream* os) {
  *os << c.name;
}

class TerminalBytes : public testing::TestWithParam<ParserCase> {};

TEST_P(TerminalBytes, BecomeTheseKeystrokes) {
  const ParserCase& c = GetParam();
  TerminalInputParser parser;
  std::vector<HostInput> got;
  const auto start = Clock::now();
  parser.Feed(c.bytes, start, got);
  // Ticking a second later gives the parser the silence it waits for, so a trailing lone escape is
  // counted as the Esc key. Without this tick, LoneEscapeAfterSilence would expect a key that
  // never arrives.
  parser.Tick(start + std::chrono::seconds(1), got);
  EXPECT_EQ(got, c.expected);
}

// The last argument turns each case's name into the test's suffix, as in
// TerminalBytes.BecomeTheseKeystrokes/Letters.
INSTANTIATE_TEST_SUITE_P(
    Keys, TerminalBytes,
    testing::Values(
        ParserCase{"Letters", "aZ", {Key(0x1E61), Key(0x2C5A, kShift)}},
        ParserCase{"ShiftedSymbol", "!", {Key(0x0221, kShift)}},
        ParserCase{"EnterIsCarriageReturn", "\r", {Key(0x1C0D)}},
        ParserCase{"LineFeedIsCtrlEnter", "\n", {Key(0x1C0A, kCtrl)}},
        ParserCase{"BackspaceAndDel", "\x7f\x08", {Key(0x0E08), Key(0x0E08)}},
        ParserCase{"CtrlLetter", "\x01", {Key(0x1E01, kCtrl)}},
        ParserCase{"CtrlCIsTheBreakKey", "\x03", {Key(0x2E03, kCtrl, KeyKind::kCtrlC)}},
        ParserCase{"CtrlBackslashIsCtrlBreak", "\x1c", {Key(0, kCtrl, KeyKind::kCtrlBreak)}},
        ParserCase{"AltLetter", "\x1bx", {Key(0x2D00, kAlt)}},
        ParserCase{"AltDigit",
                   "\x1b"
                   "1",
                   {Key(0x7800, kAlt)}},
        ParserCase{"LoneEscapeAfterSilence", "\x1b", {Key(0x011B)}},
        ParserCase{"Arrows", "\x1b[A\x1b[D\x1bOB", {Key(0x48E0), Key(0x4BE0), Key(0x50E0)}},
        ParserCase{"CtrlRight", "\x1b[1;5C", {Key(0x74E0, kCtrl)}},
        ParserCase{"ShiftLeft", "\x1b[1;2D", {Key(0x4BE0, kShift)}},
        ParserCase{"AltUpByDoubleEscape", "\x1b\x1b[A", {Key(0x9800, kAlt)}},
        ParserCase{"PagesInsertDelete",
                   "\x1b[5~\x1b[6~\x1b[2~\x1b[3~",
                   {Key(0x49E0), Key(0x51E0), Key(0x52E0), Key(0x53E0)}},
        ParserCase{"FunctionKeys",
                   "\x1bOP\x1b[15~\x1b[24~\x1b[[A",
                   {Key(0x3B00), Key(0x3F00), Key(0x8600), Key(0x3B00)}},
        ParserCase{
            "ShiftF1AndAltF10", "\x1b[1;2P\x1b[21;3~", {Key(0x5400, kShift), Key(0x7100, kAlt)}},
        ParserCase{"ShiftTab", "\x1b[Z", {Key(0x0F00, kShift)}},
        ParserCase{"Utf8IntoCodePage437", "\xc3\xa9\xe2\x96\x91", {Key(0x0082), Key(0x00B0)}},
        ParserCase{"UnknownCharacterDropped", "\xe2\x82\xac", {}},
        ParserCase{"NoBreakSpaceIsFFh", "\xc2\xa0", {Key(0x00FF)}},
        ParserCase{"ControlCodeGlyphDropped", "\xe2\x98\xbax", {Key(0x2D78)}},
        ParserCase{"OverlongAsciiDropped", "\xc1\x81\xe0\x81\x81", {}},
        ParserCase{"CharacterBeyondTheBasicPlaneDropped", "\xf0\x9f\x98\x80\xc3\xa9",
                   {Key(0x0082)}},
        ParserCase{"BrokenSequenceKeepsTheNextCharacter", "\xc3x", {Key(0x2D78)}},
        ParserCase{"CursorReportDropped", "\x1b[12;40R", {}},
        ParserCase{"ImageAnswersDropped",
                   "\x1b[?63;1;4c\x1b[6;16;9t\x1b_Gi=31;EINVAL:bad\x1b\\x",
                   {Key(0x2D78)}},
        ParserCase{"AltUnderscoreIsNoAnswer", "\x1b_", {Key(0x8200, kAlt | kShift)}},
        ParserCase{
            "MousePressMoveRelease",
            "\x1b[<0;10;5M\x1b[<32;11;5M\x1b[<0;11;5m",
            {HostInput::MouseCell(10, 5, 1), HostInput::MouseCell(11, 5, 1), HostInput::MouseCell(11, 5, 0)}},
        ParserCase{"RightAndMiddleButtons",
                   "\x1b[<2;1;1M\x1b[<1;1;1M",
                   {HostInput::MouseCell(1, 1, 2), HostInput::MouseCell(1, 1, 6)}},
        ParserCase{"WheelNotches", "\x1b[<64;3;3M\x1b[<65;3;3M\x1b[<66;3;3M", {Wheel(-1), Wheel(1)}}),
    [](const auto& info) { return std::string(info.param.name); });

// A sequence cut off after "\x1b[1;" must survive the Feed that ends with it. When "5A" follows,
// it completes as Ctrl+Up, 0x8DE0.
TEST(TerminalInputParser, KeepsAnUnfinishedSequenceForTheNextBytes) {
  TerminalInputParser parser;
  std::vector<HostInput> got;
  const auto now = Clock::now();
  parser.Feed("\x1b[1;", now, got);
  // A Tick at the very instant of the bytes gives no silence, so the half-read sequence is not
  // flushed as loose keys.
  parser.Tick(now, got);  // no silence yet
  EXPECT_TRUE(got.empty());
  parser.Feed("5A", now, got);
  EXPECT_EQ(got, std::vector<HostInput>{Key(0x8DE0, kCtrl)});
}

// Five milliseconds of quiet is too short to decide, while two hundred is enough, so the parser's
// limit lies between the two.
TEST(TerminalInputParser, EscapeWaitsForTheSilenceBeforeItCounts) {
  TerminalInputParser parser;
  std::vector<HostInput> got;
  const auto now = Clock::now();
  parser.Feed("\x1b", now, got);
  parser.Tick(now + std::chrono::milliseconds(5), got);
  EXPECT_TRUE(got.empty());
  parser.Tick(now + std::chrono::milliseconds(200), got);
  EXPECT_EQ(got, std::vector<HostInput>{Key(0x011B)});
}

// A run of digits longer than any number stops growing at the same bound in both kinds
// of sequence, so a hostile or garbled terminal cannot overflow the parser.
TEST(TerminalInputParser, OverlongNumbersStopAtTheSameBoundInEverySequence) {
  const std::string digits(40, '9');
  // A fresh parser per call with no Tick, so only sequences completed by their final byte produce
  // input.
  const auto parse = [](const std::string& bytes) {
    TerminalInputParser parser;
    std::vector<HostInput> got;
    parser.Feed(bytes, Clock::now(), got);
    return got;
  };
  // Forty digits as the modifier of an SS3 F1 still give exactly one input. It matches the CSI
  // form with the same digits and the five-digit form, so all three stop growing at the same
  // value.
  const std::vector<HostInput> ss3 = parse("\x1bO" + digits + "P");
  EXPECT_EQ(ss3.size(), 1u);
  EXPECT_EQ(ss3, parse("\x1b[1;" + digits + "P"));
  EXPECT_EQ(ss3, parse("\x1bO99999P"));
}

TEST(TerminalInputParser, LineFeedIsEnterInAPlainStream) {
  // Constructed with true, the parser reads a bare line feed as plain Enter, 0x1C0D. The default
  // parser reads it as Ctrl+Enter, 0x1C0A.
  TerminalInputParser parser(true);
  std::vector<HostInput> got;
  parser.Feed("a\n", Clock::now(), got);
  EXPECT_EQ(got, (std::vector<HostInput>{Key(0x1E61), Key(0x1C0D)}));
}

// --- The headless front-end's script -----------------------------------------------

TEST(InputScript, ReadsKeysTextMouseAndSpecialKeys) {
  std::vector<std::string> errors;
  // The quoted text, with its escaped quote, becomes H, i and " as shifted keystrokes. The # hides
  // the rest of its line, and click:5,6 expands into a press with button 1 and then a release with
  // 0 at the same cell.
  InputScript script = InputScript::Parse(
      "\"Hi\\\"\" Enter ctrl+left Alt+F4 Space # a comment\n"
      "mouse:3,4,2 click:5,6 CapsLock Break PrtSc SysReq close x",
      errors);
  EXPECT_TRUE(errors.empty());
  const std::vector<HostInput> expected = {Key(0x2348, kShift),
                                           Key(0x1769),
                                           Key(0x2822, kShift),
                                           Key(0x1C0D),
                                           Key(0x73E0, kCtrl),
                                           Key(0x6B00, kAlt),
                                           Key(0x3920),
                                           HostInput::MouseCell(3, 4, 2),
                                           HostInput::MouseCell(5, 6, 1),
                                           HostInput::MouseCell(5, 6, 0),
                                           HostInput{HostInput::Kind::kCapsLock},
                                           Key(0, kCtrl, KeyKind::kCtrlBreak),
                                           Key(0x3700, 0, KeyKind::kPrintScreen),
                                           Key(0, 0, KeyKind::kSysReqPress),
                                           Key(0, 0, KeyKind::kSysReqRelease),
                                           HostInput{HostInput::Kind::kClose},
                                           Key(0x2D78)};
  std::vector<HostInput> got;
  HostInput input;
  while (script.Next(0, input)) got.push_back(input);
  EXPECT_EQ(got, expected);
  EXPECT_TRUE(script.Finished());
}

TEST(InputScript, ListsTheStepsItCannotRead) {
  std::vector<std::string> errors;
  // Readable steps such as Enter are kept out of the list. Each unreadable one is listed as
  // written, in script order.
  InputScript::Parse("Enter Hyper+X mouse:1 wait:x F13", errors);
  EXPECT_EQ(errors, (std::vector<std::string>{"Hyper+X", "mouse:1", "wait:x", "F13"}));
}

TEST(InputScript, WaitHoldsTheRestBackForItsTicks) {
  std::vector<std::string> errors;
  InputScript script = InputScript::Parse("a wait:3 b", errors);
  HostInput input;
  // Here a comes out at tick 100 and starts the wait, so b is held until tick 100 + 3 = 103.
  // Asking at 100 again or at 102 returns nothing.
  EXPECT_TRUE(script.Next(100, input));
  EXPECT_FALSE(script.Next(100, input));
  EXPECT_FALSE(script.Next(102, input));
  EXPECT_TRUE(script.Next(103, input));
  EXPECT_EQ(input, Key(0x3062));
  // Once b has been taken nothing is left, and the script reports it is finished.
  EXPECT_FALSE(script.Next(103, input));
  EXPECT_TRUE(script.Finished());
}

}  // namespace
