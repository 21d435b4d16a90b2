// The one-line editor driven by scripted keys and mouse, checked by the text it leaves,
// its result and the field on the screen.
#include "line_editor.h"

#include <gtest/gtest.h>

#include <string>

#include "command_table.h"
#include "host_input.h"
#include "object.h"
#include "pc_memory.h"
#include "sound.h"
#include "text_screen.h"
#include "machine_fixture.h"

namespace {

using namespace velkore;

// The fixture resets the editor's shared settings before each test: insert mode on, Tab typing a
// space, attribute 07h, cursor at the top-left. Parameterised cases override the first two.
class LineEditorTest : public suite_test::EventsTest {
 protected:
  void SetUp() override {
    EventsTest::SetUp();
    InsertMode = 1;
    TabEndsEdit = false;
    TextAttr = 0x07;
    // The field then starts at the first cell of row 1, which is where ScreenCells(1, width) reads
    // from.
    GotoXY(1, 1);
  }
};

// The first `width` cells of a screen row (1-based), as code page 437 bytes.
std::string ScreenCells(int row, int width) {
  // Colour text memory holds two bytes per cell, the character and then the attribute, with 80
  // cells to a row. Row 2, x 3 is offset ((1*80)+3)*2 = 166, and only the character byte is taken.
  std::string cells;
  for (int x = 0; x < width; ++x) {
    cells += static_cast<char>(machine::PeekByte(
        machine::kColorTextSegment, static_cast<std::uint16_t>(((row - 1) * 80 + x) * 2)));
  }
  return cells;
}

// One edit: the starting text, the length limit, the field width in cells, the key script, and the
// expected text and EditLine result after it.
struct EditCase {
  const char* name{};
  const char* text{};
  int max_length{}, width{};
  const char* script{};
  std::string edited{};
  bool result{};
  std::string field{};  // the field's cells afterwards; empty: not checked
  std::uint8_t insert_mode = 1;
  bool tab_ends_edit = false;
};

// This gives gtest the case name to print in failure messages.
void PrintTo(const EditCase& c, std::ostream* os) {
  *os << c.name;
}

class Edit : public LineEditorTest, public testing::WithParamInterface<EditCase> {};

TEST_P(Edit, LeavesTextResultAndField) {
  const EditCase& c = GetParam();
  // Both settings are applied before the script is loaded, so the first scripted key already sees
  // them.
  InsertMode = c.insert_mode;
  TabEndsEdit = c.tab_ends_edit;
  machine::UseInputScript(c.script);
  ShortText text(c.text);
  TEvent ev;
  // A true second argument starts a new edit at the current cursor position. The event that ended
  // the edit is left in ev.
  EXPECT_EQ(EditLine(text, true, c.max_length, c.width, ev), c.result);
  EXPECT_EQ(std::string(text.View()), c.edited);
  if (!c.field.empty()) {
    EXPECT_EQ(ScreenCells(1, c.width), c.field);
  }
}

// Worked fields: typing seven letters into a 7-cell field scrolls, so the first cell shows the
// left marker 11h followed by "defg" and two blanks. Enter goes home, so the first cell is blank,
// then "abcde", and the last cell shows the right marker 10h. The first cell is kept for the left
// marker, hence the leading blank in " ab". UTF-8 é, ½ and ░ arrive as code page 437 bytes 82h,
// ABh and B0h. F2 and Esc end with false. Enter and the end of input end with true.
INSTANTIATE_TEST_SUITE_P(
    Cases, Edit,
    testing::Values(EditCase{.name = "TypingPastTheWidthScrollsAndShowsTheLeftMarker",
                             .text = "",
                             .max_length = 20,
                             .width = 7,
                             .script = "\"abcdefg\" F2",
                             .edited = "abcdefg",
                             .result = false,
                             .field = "\x11"
                                      "defg  "},
                    EditCase{.name = "EnterGoesHomeAndShowsTheRightMarker",
                             .text = "",
                             .max_length = 20,
                             .width = 7,
                             .script = "\"abcdefg\" Enter",
                             .edited = "abcdefg",
                             .result = true,
                             .field = " abcde\x10"},
                    EditCase{.name = "InsertIntoAFullTextIsRefused",
                             .text = "abcde",
                             .max_length = 5,
                             .width = 10,
                             .script = "x Enter",
                             .edited = "abcde",
                             .result = true},
                    EditCase{.name = "OverwriteReplacesTheCharacterAtTheCursor",
                             .text = "abcde",
                             .max_length = 5,
                             .width = 10,
                             .script = "Left Left Left x Enter",
                             .edited = "abxde",
                             .result = true,
                             .insert_mode = 0},
                    EditCase{.name = "EscapeGivesBackTheTextFromTheStart",
                             .text = "abc",
                             .max_length = 10,
                             .width = 10,
                             .script = "\"xyz\" Esc",
                             .edited = "abc",
                             .result = false},
                    EditCase{.name = "BackspaceAtTheStartDoesNothing",
                             .text = "abc",
                             .max_length = 10,
                             .width = 10,
                             .script = "Left Left Left Backspace Enter",
                             .edited = "abc",
                             .result = true},
                    EditCase{.name = "BackspaceDeletesLeftOfTheCursor",
                             .text = "abc",
                             .max_length = 10,
                             .width = 10,
                             .script = "Left Backspace Enter",
                             .edited = "ac",
                             .result = true},
                    EditCase{.name = "DeleteTakesTheCharacterAtTheCursor",
                             .text = "abc",
                             .max_length = 10,
                             .width = 10,
                             .script = "Left Left Del Enter",
                             .edited = "ac",
                             .result = true},
                    EditCase{.name = "TabTypesASpace",
                             .text = "",
                             .max_length = 10,
                             .width = 10,
                             .script = "a Tab b Enter",
                             .edited = "a b",
                             .result = true},
                    EditCase{.name = "TabEndsTheEditWhenSwitchedOn",
                             .text = "",
                             .max_length = 10,
                             .width = 10,
                             .script = "a Tab b",
                             .edited = "a",
                             .result = true,
                             .tab_ends_edit = true},
                    EditCase{.name = "WordLeftTwiceLandsOnTheSecondWord",
                             .text = "one two three",
                             .max_length = 20,
                             .width = 20,
                             .script = "Shift+Left Shift+Left x Enter",
                             .edited = "one xtwo three",
                             .result = true},
                    EditCase{.name = "WordRightSkipsToTheNextWord",
                             .text = "one two",
                             .max_length = 20,
                             .width = 20,
                             .script = "Left Left Left Left Left Left Left Shift+Right x Enter",
                             .edited = "one xtwo",
                             .result = true},
                    EditCase{.name = "CapsLockMakesCapitals",
                             .text = "",
                             .max_length = 10,
                             .width = 10,
                             .script = "CapsLock a Shift+B",
                             .edited = "AB",
                             .result = true},
                    EditCase{.name = "InsertKeySwitchesToOverwrite",
                             .text = "abc",
                             .max_length = 10,
                             .width = 10,
                             .script = "Left Left Ins x Ins y Enter",
                             .edited = "axyc",
                             .result = true},
                    EditCase{.name = "ClickOnTheTextMovesTheCursor",
                             .text = "abcdef",
                             .max_length = 10,
                             .width = 10,
                             .script = "click:3,1 x Enter",
                             .edited = "axbcdef",
                             .result = true},
                    EditCase{.name = "PressOnAnotherRowEndsTheEdit",
                             .text = "abc",
                             .max_length = 10,
                             .width = 10,
                             .script = "mouse:3,5,1",
                             .edited = "abc",
                             .result = false},
                    EditCase{.name = "ControlCharactersAreRefused",
                             .text = "",
                             .max_length = 10,
                             .width = 10,
                             .script = "a Ctrl+A Ctrl+J Shift+Enter Ctrl+Backspace b Enter",
                             .edited = "ab",
                             .result = true,
                             .field = " ab       "},
                    EditCase{.name = "CodePage437CharactersAreTyped",
                             .text = "",
                             .max_length = 10,
                             .width = 10,
                             .script = "\"\xC3\xA9\xC2\xBD\xE2\x96\x91\" Enter",
                             .edited = "\x82\xAB\xB0",
                             .result = true},
                    EditCase{.name = "EndOfInputEndsAsEnter",
                             .text = "abc",
                             .max_length = 10,
                             .width = 10,
                             .script = "d",
                             .edited = "abcd",
                             .result = true}),
    [](const auto& info) { return std::string(info.param.name); });

// The first edit starts at column 4 of row 2 with "ab" and takes x. The press on row 9 then ends
// it with false, and that event is handed back.
TEST_F(LineEditorTest, ContinuedEditKeepsItsPlaceAndOrigin) {
  machine::UseInputScript("x mouse:3,9,1 mouse:3,9,0 y Enter");
  GotoXY(4, 2);
  ShortText text("ab");
  TEvent ev;
  EXPECT_FALSE(EditLine(text, true, 10, 10, ev));
  EXPECT_TRUE(ev.What & EventMouseDown);
  GotoXY(1, 20);
  // A false second argument resumes the previous edit at its own origin and cursor, ignoring the
  // GotoXY to row 20, so y goes after x. Row 2 then reads three blank cells, the field's blank
  // marker cell, "abxy", and blanks up to cell 14.
  EXPECT_TRUE(EditLine(text, false, 10, 10, ev));
  EXPECT_EQ(std::string(text.View()), "abxy");
  EXPECT_EQ(ScreenCells(2, 14), "    abxy      ");
}

// The one-entry key table maps 0001h to 0061h with shift 0000h and is installed with the built-in
// command table. Even so, the editor drops the key, so only x and y are typed.
TEST_F(LineEditorTest, AControlCharacterTheKeyMapMadeALetterIsRefused) {
  // As a windowed program's key map takes Ctrl+A (01h) into "a" with Ctrl held.
  const TKeyTableEntry translation[] = {{0x0001, 0x0061, 0x0000, 0, {}}};
  SetKeyTables(translation, 1, BuiltInCommandTable.data(),
               static_cast<int>(BuiltInCommandTable.size()));
  machine::UseInputScript("x Ctrl+A y Enter");
  ShortText text;
  TEvent ev;
  EXPECT_TRUE(EditLine(text, true, 10, 10, ev));
  EXPECT_EQ(std::string(text.View()), "xy");
}

// A kToneEvent system event waiting before the edit does not end it, and the scripted keys still
// type "ab". Any other system code, here kToneEvent + 1, ends the next edit with false and hands
// the event back in ev.
TEST_F(LineEditorTest, ATuneStepLeavesTheEditGoingAnotherSystemEventEndsIt) {
  machine::UseInputScript("\"ab\" Enter");
  PutSystemEvent(kToneEvent, 0);
  ShortText text;
  TEvent ev;
  EXPECT_TRUE(EditLine(text, true, 10, 10, ev));
  EXPECT_EQ(std::string(text.View()), "ab");
  PutSystemEvent(kToneEvent + 1, 0);
  EXPECT_FALSE(EditLine(text, true, 10, 10, ev));
  EXPECT_EQ(ev.What, EventSystem);
}

// The starting text, the script, and the expected text and EditLinePosting result, plus what must
// be left queued afterwards.
struct PostingCase {
  const char* name{};
  const char* text{};
  const char* script{};
  std::string edited{};
  bool result{};
  std::uint16_t posted{};  // the command left in the posted queue; 0: none
  const char* release{};   // a mouse step that comes before the typing; none when null
};

void PrintTo(const PostingCase& c, std::ostream* os) {
  *os << c.name;
}

class Posting : public LineEditorTest, public testing::WithParamInterface<PostingCase> {};

// The first typed key belongs to the edit: only what came before the edit is cleared.
TEST_P(Posting, EditsFromTheFirstKeyAndHandsTheEndingCommandOn) {
  const PostingCase& c = GetParam();
  // The posted command's info must carry this address. The pointer is cleared at the end because
  // target lives only in this test.
  int target = 0;
  CommandTarget = &target;
  // For the release case, the button is pressed and read under a separate script, so it is down
  // when the edit begins. The edit's own script then opens with the release at the same spot,
  // before the typing.
  if (c.release != nullptr) {
    machine::UseInputScript(c.release);
    TEvent pressed;
    GetEvent(pressed);
    ASSERT_TRUE(pressed.What & EventMouseDown);
  }
  machine::UseInputScript(std::string(c.release ? "mouse:40,20,0 " : "") + c.script);
  ShortText text(c.text);
  // Enter or the end of input ends the edit with true. F1 ends it with false and posts command
  // 0007h addressed to CommandTarget.
  EXPECT_EQ(EditLinePosting(text, 10, 10), c.result);
  EXPECT_EQ(std::string(text.View()), c.edited);
  TEvent e;
  // The next event read shows what the edit left posted, or EventNone when nothing was.
  GetEvent(e);
  if (c.posted == 0) {
    EXPECT_EQ(e.What, EventNone);
  } else {
    EXPECT_EQ(e.What, EventCommand);
    EXPECT_EQ(e.Message.Command, c.posted);
    EXPECT_EQ(FromEventReference(e.Message.Info()), &target);
  }
  CommandTarget = nullptr;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Posting,
    testing::Values(
        PostingCase{.name = "OneKeyThenTheEndOfInput", .text = "x", .script = "y",
                    .edited = "xy", .result = true},
        PostingCase{.name = "KeysThenACommandForTheProgram", .text = "x", .script = "\"yz\" F1",
                    .edited = "xyz", .result = false, .posted = 0x0007},
        PostingCase{.name = "EnterStaysWithTheEditor", .text = "", .script = "a Enter",
                    .edited = "a", .result = true},
        PostingCase{.name = "AfterTheButtonIsReleased", .text = "x", .script = "y Enter",
                    .edited = "xy", .result = true, .release = "mouse:40,20,1"}),
    [](const auto& info) { return std::string(info.param.name); });

// "hello world" has 11 characters, but a 10-byte buffer keeps room for CR LF. So "hello wo\r\n"
// comes back with a count of 10, and the cursor moves from row 4 to column 1 of row 5. A second
// read into a 1-byte buffer returns 0.
TEST_F(LineEditorTest, StandardInputLineEndsWithCarriageReturnAndLineFeed) {
  machine::UseInputScript("\"hello world\" Enter");
  GotoXY(3, 4);
  char buffer[10] = {};
  EXPECT_EQ(ReadInputLine(buffer, 10), 10);
  EXPECT_EQ(std::string(buffer, 10), "hello wo\r\n");
  EXPECT_EQ(WhereX(), 1);
  EXPECT_EQ(WhereY(), 5);
  EXPECT_EQ(ReadInputLine(buffer, 1), 0);
}

// Ctrl-Break leaves the keystroke 0000h behind in the BIOS; a counted break ends the
// edit, the line read takes it up again, and neither puts anything into the line.
TEST_F(LineEditorTest, BreakDuringAStandardInputLineIsNoText) {
  // Break keys are counted rather than passed through. The break ends the edit and the read
  // resumes, so only "abc" plus CR LF, 5 bytes, come back.
  BreakPassThrough = false;
  machine::UseInputScript("\"ab\" Break \"c\" Enter");
  char buffer[10] = {};
  EXPECT_EQ(ReadInputLine(buffer, 10), 5);
  EXPECT_EQ(std::string(buffer, 5), "abc\r\n");
}

}  // namespace
