// Pop-ups, pop-up lists and drop lists: what closes a pop-up and what goes on after it,
// where a drop list places its field, button and list, and the commands that open it,
// choose from it and edit it.
#include "drop_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "command_names.h"
#include "host_input.h"
#include "posted_commands.h"
#include "window_fixture.h"

namespace {

using namespace velkore;
using namespace window_test;

// Copies the text's view into a std::string so gtest can compare it with literals and print it
// when a check fails.
std::string Text(const ShortText& text) {
  return std::string(text.View());
}

class DropListTest : public WindowTest {
 protected:
  // Stops any input script before the base teardown, so a test that fails between UseInputScript
  // and StopInputScript leaves no scripted keys for the next test.
  void TearDown() override {
    machine::StopInputScript();
    WindowTest::TearDown();
  }
  // A drop list of three colours, designed five rows high at column 11, row 5.
  TDropList* NewDropList() {
    TextAttr = 0x1F;
    auto* drop = new TDropList(application, "DROP");
    for (const char* name : {"Red", "Green", "Blue"}) drop->AddItem(name);
    // Five rows are designed, but the test below expects a one-row field and DropRows of 4, so the
    // four remaining rows become the pop-up's height.
    drop->SetDesignBounds(Rect(11, 5, 20, 5));
    drop->Show();
    return drop;
  }
  // Runs the drop list's opening as the button's command asks for it.
  static void Open(TDropList& drop) {
    // Hands the drop list the command its button would send. The pop-up then runs modally inside
    // HandleEvent, so commands posted before Open are the input the open list reads. EventNone
    // afterwards shows the drop list claimed the event.
    TEvent e = CommandEvent(kCommandDoDropList, &drop.Button);
    drop.HandleEvent(e);
    EXPECT_EQ(e.What, EventNone);
  }
};

// Field and button share the designed width: the field covers columns 11 to 27 (17 wide) and the
// button 28 to 30 (3 wide), and 17 + 3 = 20. The pop-up sits one row below the field, two columns
// to the right, and is DropRows high.
TEST_F(DropListTest, ADropListShowsOneRowAndDropsTheRest) {
  auto* drop = NewDropList();
  EXPECT_EQ(drop->DropRows, 4);
  EXPECT_EQ(drop->Bounds, Rect(11, 5, 20, 1));
  EXPECT_EQ(drop->Edit.ScreenBounds, Rect(11, 5, 17, 1));
  EXPECT_EQ(drop->Button.ScreenBounds, Rect(28, 5, 3, 1));
  EXPECT_EQ(RowText(28, 5, 3), " \x1F ");
  EXPECT_EQ(drop->Popup.ScreenBounds, Rect(13, 6, 20, 4));
  EXPECT_FALSE(drop->Popup.IsShown());
}

// AddItem returns nullptr for a name already listed and leaves the count at 3. The comparison is
// case-sensitive, so "green" is still added.
TEST_F(DropListTest, AddingANameAlreadyListedAddsNothing) {
  auto* drop = NewDropList();
  EXPECT_EQ(drop->AddItem("Green"), nullptr);
  EXPECT_EQ(drop->Popup.List.Items.Count, 3);
  EXPECT_NE(drop->AddItem("green"), nullptr);
}

// A Down from the field is consumed and reposted as kCommandDoDropList with the button as sender.
// A Down with no sender is not the drop list's, so it stays an EventCommand.
TEST_F(DropListTest, DownInTheFieldAsksTheButtonToOpenTheList) {
  auto* drop = NewDropList();
  TEvent e = CommandEvent(kCommandDown, &drop->Edit);
  drop->HandleEvent(e);
  EXPECT_EQ(e.What, EventNone);
  EXPECT_EQ(QueuedCommands(), (std::vector<Posted>{{kCommandDoDropList, &drop->Button}}));
  TEvent other = CommandEvent(kCommandDown, nullptr);
  drop->HandleEvent(other);
  EXPECT_EQ(other.What, EventCommand);
}

// The modal list reads the posted Down, which moves from Red to Green, then Enter, which chooses.
// The drop list then posts kCommandDropList with itself as sender.
TEST_F(DropListTest, ChoosingFromTheListFillsTheFieldAndReportsIt) {
  auto* drop = NewDropList();
  drop->SetText("Red");
  PostCommand(kCommandDown);
  PostCommand(kCommandEnter);
  Open(*drop);
  EXPECT_EQ(Text(drop->GetText()), "Green");
  EXPECT_EQ(RowText(11, 5, 17), "      Green      ");  // centred, as a label
  EXPECT_EQ(QueuedCommands(), (std::vector<Posted>{{kCommandDropList, drop}}));
  EXPECT_FALSE(drop->Popup.IsShown());
  // Every cell the open pop-up covered reads as '.' again once it has closed.
  for (int row = 6; row <= 10; ++row) EXPECT_EQ(RowText(11, row, 23), std::string(23, '.')) << row;
}

// on_idle runs once the open list has used up both posted Downs (Red to Green to Blue). It records
// the field and posts Escape. The seen.empty() guard keeps later idle turns from posting more.
TEST_F(DropListTest, MovingThroughTheOpenListKeepsTheFieldOnTheSelection) {
  auto* drop = NewDropList();
  drop->SetText("Red");
  std::string seen;
  application->on_idle = [&] {
    if (seen.empty()) {
      seen = Text(drop->GetText());
      PostCommand(kCommandEscape);
    }
  };
  PostCommand(kCommandDown);
  PostCommand(kCommandDown);
  Open(*drop);
  EXPECT_EQ(seen, "Blue");
  // Escape closes the list without a choice: no DropList, the field as the list left it.
  EXPECT_EQ(QueuedCommands(), std::vector<Posted>{});
}

// Designed at row 24, the field takes that row and the pop-up starts on the next row, the screen's
// last. That leaves it one row, and it is cut at column 80.
TEST_F(DropListTest, AListDroppedPastTheScreensEdgeIsCutThereAndGivesTheScreenBack) {
  TextAttr = 0x1F;
  auto* drop = new TDropList(application, "DROP");
  for (const char* name : {"Red", "Green", "Blue"}) drop->AddItem(name);
  drop->SetDesignBounds(Rect(70, 24, 20, 6));
  drop->Show();
  const std::string before = ScreenCells();
  std::string open;
  application->on_idle = [&] {
    if (open.empty()) {
      open = ScreenCells();
      PostCommand(kCommandEscape);
    }
  };
  Open(*drop);
  // Only the pop-up's first row, on the screen's last, shows: the frame needs two.
  for (std::size_t i = 0; i < open.size(); i += 2) {
    const std::size_t cell = i / 2;
    // The cell index is zero-based: row 24 is the 25th row, and columns 71 to 79 are 72 to 80. The
    // pop-up starts two columns right of the field at 70. For example, cell 1991 is row 24, column
    // 71, inside the strip.
    const bool strip = cell / 80 == 24 && cell % 80 >= 71;
    EXPECT_EQ(open[i] == before[i], !strip) << cell % 80 + 1 << "," << cell / 80 + 1;
  }
  // After Escape, every byte of the screen matches the state before opening.
  EXPECT_EQ(ScreenCells(), before);
}

// The click at (70, 20) lies outside the pop-up, which covers columns 13 to 32 and rows 6 to 9.
// The list closes with result 0 and the field keeps "Blue".
TEST_F(DropListTest, APressOutsideClosesTheListWithoutAChoice) {
  auto* drop = NewDropList();
  drop->SetText("Blue");
  PostClick(70, 20);
  Open(*drop);
  EXPECT_FALSE(drop->Popup.IsShown());
  EXPECT_EQ(drop->Popup.GetResult(), 0);
  EXPECT_EQ(Text(drop->GetText()), "Blue");
}

// Down had moved the selection, but Quit closes the list without a choice: QuitRequested is set
// and no kCommandDropList is queued.
TEST_F(DropListTest, QuitClosesTheOpenListAndEndsTheProgram) {
  auto* drop = NewDropList();
  drop->SetText("Red");
  PostCommand(kCommandDown);
  PostCommand(kCommandQuit);
  Open(*drop);
  EXPECT_FALSE(drop->Popup.IsShown());
  EXPECT_TRUE(application->QuitRequested);
  for (const Posted& p : QueuedCommands()) EXPECT_NE(p.command, kCommandDropList);
}

TEST_F(DropListTest, TypingATextAndEnterSelectsTheItemAndReportsEdit) {
  auto* drop = NewDropList();
  // The script types "Blue" and then Enter into the field while Trigger runs it. It is stopped at
  // once so no scripted key is left over.
  machine::UseInputScript("\"Blue\" Enter");
  drop->Edit.Trigger();
  machine::StopInputScript();
  const std::vector<Posted> from_field = QueuedCommands();
  ASSERT_EQ(from_field, (std::vector<Posted>{{kCommandEdit, &drop->Edit}}));
  // The field's report is handed to the drop list, which reposts kCommandEdit with itself as
  // sender and selects the pop-up item whose name matches the text.
  TEvent e = CommandEvent(kCommandEdit, &drop->Edit);
  drop->HandleEvent(e);
  EXPECT_EQ(QueuedCommands(), (std::vector<Posted>{{kCommandEdit, drop}}));
  ASSERT_NE(drop->Popup.GetSelected(), nullptr);
  EXPECT_EQ(Text(drop->Popup.GetSelected()->GetName()), "Blue");
}

// With NoEdit set, the field's kCommandEdit is not reported as an edit. The drop list turns it
// into kCommandDoDropList from the button, which opens the list.
TEST_F(DropListTest, AReadOnlyDropListOpensWhenItsFieldIsClicked) {
  auto* drop = NewDropList();
  drop->SetNoEdit(true);
  EXPECT_TRUE(drop->GetNoEdit());
  drop->Edit.Trigger();
  EXPECT_EQ(QueuedCommands(), (std::vector<Posted>{{kCommandEdit, &drop->Edit}}));
  TEvent e = CommandEvent(kCommandEdit, &drop->Edit);
  drop->HandleEvent(e);
  EXPECT_EQ(QueuedCommands(), (std::vector<Posted>{{kCommandDoDropList, &drop->Button}}));
}

TEST_F(DropListTest, APopUpHandsItsOwnCommandOnAndCloses) {
  auto* popup = new TPopUp(application, "POPUP");
  popup->SetDesignBounds(Rect(5, 5, 20, 6));
  EXPECT_FALSE(popup->IsShown());
  // A command waiting for the pop-up ends its modal loop. The pop-up hides and the same command,
  // with the pop-up as sender, is queued for whoever runs next.
  PutCommand(0x1234, popup);
  popup->ShowModal();
  EXPECT_FALSE(popup->IsShown());
  EXPECT_EQ(QueuedCommands(), (std::vector<Posted>{{0x1234, popup}}));
}

TEST_F(DropListTest, APopUpListClosesWithAClickOnAnItem) {
  auto* popup = new TPopUpList(application, "POPUP");
  for (const char* name : {"One", "Two", "Three"}) popup->AddItem(name);
  popup->SetDesignBounds(Rect(5, 5, 20, 6));
  // The list fills the frame: its second row is screen row 7 from column 6.
  PostClick(8, 7);
  EXPECT_EQ(popup->ShowModal(), kResultChosen);
  ASSERT_NE(popup->GetSelected(), nullptr);
  EXPECT_EQ(Text(popup->GetSelected()->GetName()), "Two");
  // Clear empties the pop-up's list items.
  popup->Clear();
  EXPECT_EQ(popup->List.Items.Count, 0);
}

}  // namespace
