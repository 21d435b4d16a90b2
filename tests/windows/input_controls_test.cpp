// Check boxes and edit fields: the states a box cycles through and how it draws them,
// and what an edit field leaves behind when the user types, pastes, escapes or tabs
// away: its caption, the commands it posts, and the cells around it untouched.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "check_box.h"
#include "edit_field.h"
#include "host_input.h"
#include "line_editor.h"
#include "posted_commands.h"
#include "window.h"
#include "window_fixture.h"

namespace {

using namespace velkore;
using namespace window_test;

// Every event waiting in the queue dispatched through the application but the
// commands, which are taken out.
std::vector<Posted> DispatchQueued(TApplication& application) {
  // Reads until GetEvent reports EventNone, so any command posted while an earlier event was being
  // dispatched (a click that triggers a control, say) is collected in the same call. Commands come
  // back in queue order.
  std::vector<Posted> commands;
  for (;;) {
    TEvent e;
    GetEvent(e);
    if (e.What == EventNone) return commands;
    if (e.What == EventCommand) {
      commands.push_back(PostedOf(e));
    } else {
      application.DispatchEvent(e);
    }
  }
}

// Gives a std::string so EXPECT_EQ can compare a caption with a string literal and print both when
// they differ.
std::string Text(const ShortText& text) {
  return std::string(text.View());
}

class InputControlsTest : public WindowTest {
 protected:
  // Stops the input script before the base teardown, so scripted keys left by a test that failed
  // early do not reach the next test.
  void TearDown() override {
    machine::StopInputScript();
    WindowTest::TearDown();
  }
  TCheckBox* NewCheckBox(const ShortText& caption) {
    // Set before the control is made, because a new control takes its colours from the text
    // attribute at that point, as the edit-field colour test checks.
    TextAttr = 0x1F;
    auto* box = new TCheckBox(application, "CHECK");
    box->Caption = caption;
    // At column 5 the opening bracket fills column 5 and the state character lands in column 6,
    // which is the cell CharAt(6, 3) reads.
    box->SetDesignBounds(Rect(5, 3, 20, 1));
    box->Show();
    return box;
  }
  TEdit* NewEdit(const ShortText& caption, int width) {
    TextAttr = 0x1F;
    auto* edit = new TEdit(application, "EDIT");
    edit->Caption = caption;
    edit->AlignX = 0;
    // The field starts at column 11 of row 5. The parameterised test reads columns 1 to 10 on its
    // left and everything from 11 + width onward to check that editing leaves them alone.
    edit->SetDesignBounds(Rect(11, 5, width, 1));
    edit->Show();
    return edit;
  }
};

// Three entries in each theme list give three states, so each Trigger advances 0 to 1, then 2,
// then wraps to 0 and on to 1. Each step posts kCommandCheckbox once, with the box as sender.
TEST_F(InputControlsTest, ACheckBoxCyclesThroughTheStatesItsThemeGives) {
  auto* box = NewCheckBox("Three");
  TConfigFile theme("THEME");
  theme.SetAutoAdd(true);
  theme.OpenSection("APP.CHECK");
  theme.SetValue("STATE.CHAR", "$20$58$3F");
  theme.SetValue("STATE.COLOR", "$1F$1A$1C");
  box->ApplyTheme(theme);
  const std::uint8_t colors[] = {0x1F, 0x1A, 0x1C};
  // The box starts at state 0, so the first Trigger gives 1. The third wraps to 0, which is the
  // only state where IsChecked is false.
  const std::pair<int, char> expected[] = {{1, 'X'}, {2, '?'}, {0, ' '}, {1, 'X'}};
  for (const auto& [state, shown] : expected) {
    box->Trigger();
    EXPECT_EQ(box->GetState(), state);
    EXPECT_EQ(box->IsChecked(), state > 0) << state;
    EXPECT_EQ(CharAt(6, 3), shown) << state;
    EXPECT_EQ(AttrAt(6, 3), colors[state]) << state;
    // QueuedCommands empties the queue on every pass, so each Trigger has to post exactly one
    // command.
    EXPECT_EQ(QueuedCommands(), (std::vector<Posted>{{kCommandCheckbox, box}})) << state;
  }
}

TEST_F(InputControlsTest, ACheckBoxDrawsItsBoxPadAndCaption) {
  auto* box = NewCheckBox("Bold");
  box->SetState(1);
  // The box is 20 cells wide, so column 13 still belongs to it and shows padding. After AutoSize
  // it is 8 wide and column 13 shows the '.' of the uncovered screen.
  EXPECT_EQ(RowText(5, 3, 9), "[X] Bold ");
  // Eight cells: three for the bracketed state, one gap and four for "Bold".
  EXPECT_EQ(box->DisplayWidth(), 8);
  box->AutoSize = true;
  box->AdjustSize();
  EXPECT_EQ(box->Bounds, Rect(5, 3, 8, 1));
  EXPECT_EQ(RowText(5, 3, 9), "[X] Bold.");
}

TEST_F(InputControlsTest, AStateOutsideTheRangeBecomesTheFirst) {
  auto* box = NewCheckBox("Two");
  // The state is set to 1 first, so a result of 0 shows that the out-of-range value was reset, not
  // ignored.
  box->SetState(1);
  box->SetState(5);
  EXPECT_EQ(box->GetState(), 0);
  EXPECT_FALSE(box->IsChecked());
}

TEST_F(InputControlsTest, ADisabledCheckBoxDrawsItsBoxInTheDisabledColour) {
  auto* box = NewCheckBox("Off");
  // With two colours, state 1 draws in 0x1C, which is checked before the box is disabled.
  box->StateColors = "\x1F\x1C";
  box->SetState(1);
  EXPECT_EQ(AttrAt(6, 3), 0x1C);
  box->SetEnabled(false);
  // When disabled, the brackets and the mark (columns 5 to 7) all take 0x78, but the state
  // character is still drawn.
  for (int x = 5; x <= 7; ++x) EXPECT_EQ(AttrAt(x, 3), 0x78) << x;
  EXPECT_EQ(CharAt(6, 3), 'X');
}

TEST_F(InputControlsTest, ACheckBoxWithoutStateCharactersShowsABlankAndStaysAtZero) {
  auto* box = NewCheckBox("Empty");
  // With no state characters there is only one state, so Trigger keeps 0 and a blank is drawn
  // between the brackets.
  box->StateChars = "";
  box->StateColors = "";
  box->Trigger();
  EXPECT_EQ(box->GetState(), 0);
  EXPECT_EQ(RowText(5, 3, 9), "[ ] Empty");
}

TEST_F(InputControlsTest, AClickTogglesACheckBox) {
  auto* box = NewCheckBox("Click");
  // Column 6 of row 3 is the state cell. DispatchQueued sends the mouse events through the
  // application.
  PostClick(6, 3);
  DispatchQueued(*application);
  EXPECT_EQ(box->GetState(), 1);
  EXPECT_EQ(CharAt(6, 3), 'X');
}

TEST_F(InputControlsTest, ANewEditFieldTakesItsColoursFromTheTextAttribute) {
  auto* edit = NewEdit("", 10);
  EXPECT_EQ(edit->EditColor, 0x1F);
  EXPECT_EQ(edit->Colors[kColorHover], 0x7F);  // blinking on: three bits as background
  EXPECT_EQ(edit->Colors[kColorPressed], 0x79);
  EXPECT_FALSE(edit->ShowCaption);
  EXPECT_TRUE(edit->HasAlign);
}

struct EditCase {
  const char* name;
  const char* caption;
  int width;
  std::uint16_t max_length;
  const char* script;
  const char* result;
  bool accepted;
  // The script is played as keyboard input while the editor runs. Accepted means kCommandEdit is
  // expected after any put_back command.
  std::uint16_t put_back;  // the command that went on with the field as sender, or 0
};

void PrintTo(const EditCase& c, std::ostream* os) {
  *os << c.name;
}

class EditField : public InputControlsTest, public testing::WithParamInterface<EditCase> {};

TEST_P(EditField, LeavesCaptionCommandsAndNeighbours) {
  const EditCase& c = GetParam();
  auto* edit = NewEdit(c.caption, c.width);
  edit->MaxLength = c.max_length;
  // Captured before editing. With width 10 the right part is columns 21 to 80, that is 70 - 10 =
  // 60 cells, so the slice always ends at column 80.
  const std::string left = RowText(1, 5, 10), right = RowText(11 + c.width, 5, 70 - c.width);
  machine::UseInputScript(c.script);
  edit->Trigger();
  EXPECT_EQ(Text(edit->GetCaption()), c.result);
  std::vector<Posted> expected;
  // The command that goes on is expected before kCommandEdit. For Tab, 0x0100 comes first and then
  // the accepted edit.
  if (c.put_back != 0) expected.push_back({c.put_back, edit});
  if (c.accepted) expected.push_back({kCommandEdit, edit});
  machine::StopInputScript();
  EXPECT_EQ(QueuedCommands(), expected);
  EXPECT_EQ(RowText(1, 5, 10), left);
  EXPECT_EQ(RowText(11 + c.width, 5, 70 - c.width), right);
  // Only the first width characters are compared. For the 20-letter result in 8 columns,
  // "abcdefgh" must be at columns 11 to 18 after Enter, so the field shows the caption from its
  // start again.
  const std::string shown = std::string(c.result).substr(0, static_cast<std::size_t>(c.width));
  EXPECT_EQ(RowText(11, 5, static_cast<int>(shown.size())), shown);
}

// The edge cases covered: a field two cells wide is not edited and posts nothing; a 10-character
// caption over a maximum of 5 is kept whole and the typed x is dropped; three typed characters
// become three code page 437 bytes.
INSTANTIATE_TEST_SUITE_P(
    Cases, EditField,
    testing::Values(
        EditCase{"EnterAccepts", "old", 10, 255, "\"er\" Enter", "older", true, 0},
        EditCase{"EscapeKeepsTheCaptionAndGoesOn", "old", 10, 255, "\"er\" Esc", "old", false,
                 kCommandEscape},
        EditCase{"TabAcceptsAndGoesOn", "", 10, 255, "\"new\" Tab", "new", true, 0x0100},
        EditCase{"ALongTextScrollsUpToTheMaximum", "", 8, 20,
                 "\"abcdefghijklmnopqrstuvwxyz\" Enter", "abcdefghijklmnopqrst", true, 0},
        EditCase{"ACaptionBeyondTheMaximumIsNotCut", "0123456789", 8, 5, "x Enter", "0123456789",
                 true, 0},
        EditCase{"PastedControlCharactersAreRefused", "", 10, 255,
                 "a Ctrl+J b Ctrl+A Shift+Enter c Enter", "abc", true, 0},
        EditCase{"CodePage437CharactersAreTyped", "", 10, 255, "\"\xC3\xA9t\xC3\xA9\" Enter",
                 "\x82t\x82", true, 0},
        EditCase{"ATooNarrowFieldIsNotEdited", "ab", 2, 255, "x Enter", "ab", false, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(InputControlsTest, AnEditFieldWithNoEditReportsAClickWithoutEditing) {
  auto* edit = NewEdit("fixed", 10);
  edit->SetNoEdit(true);
  // Had the editor run, it would have typed the x.
  machine::UseInputScript("x Enter");
  // Column 12 of row 5 lies inside the field, which starts at column 11.
  PostClick(12, 5);
  const std::vector<Posted> commands = DispatchQueued(*application);
  EXPECT_EQ(Text(edit->GetCaption()), "fixed");
  // ASSERT stops the test here if the list is empty, so front() is never read from an empty
  // vector.
  ASSERT_FALSE(commands.empty());
  EXPECT_EQ(commands.front(), (Posted{kCommandEdit, edit}));
  // After SetCommand, Trigger on a field that cannot be edited posts the new command in place of
  // kCommandEdit.
  edit->SetCommand(0x1234);
  edit->Trigger();
  EXPECT_EQ(QueuedCommands(), (std::vector<Posted>{{0x1234, edit}}));
}

TEST_F(InputControlsTest, AnEditFieldRestoresWhatItChangedForTheEditor) {
  auto* edit = NewEdit("", 10);
  // Each global is given a value of its own before Trigger, and each is read back afterwards to
  // check that the editor left it as found.
  TabEndsEdit = false;
  CommandTarget = nullptr;
  TextAttr = 0x42;
  machine::UseInputScript("a Enter");
  edit->Trigger();
  EXPECT_FALSE(TabEndsEdit);
  EXPECT_EQ(CommandTarget, nullptr);
  EXPECT_EQ(TextAttr, 0x42);
}

TEST_F(InputControlsTest, AnEditFieldsThemeGivesItsEditingColour) {
  auto* edit = NewEdit("", 10);
  TConfigFile theme("THEME");
  theme.SetAutoAdd(true);
  theme.OpenSection("APP.EDIT");
  // EDITING in the control's section sets EditColor, the colour used while typing.
  theme.SetValue("EDITING", "$4E");
  edit->ApplyTheme(theme);
  EXPECT_EQ(edit->EditColor, 0x4E);
}

}  // namespace
