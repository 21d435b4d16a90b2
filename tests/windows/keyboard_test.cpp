// Dialogs answered without a mouse: Tab through the controls that take input in reading
// order, the focus shown, Enter for the default button or the focused one, Space,
// Escape, a field that takes typing as soon as the keyboard reaches it, what happens to
// typed text by the way the dialog closes, and Quit's result.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "check_box.h"
#include "command_names.h"
#include "dialog.h"
#include "edit_field.h"
#include "host_input.h"
#include "list_view.h"
#include "window_fixture.h"

namespace {

using namespace velkore;
using namespace window_test;

void PostKey(std::uint16_t key) {
  TEvent e;
  e.What = EventKey;
  e.Keyboard = TKeyEventData{0, 0, key};
  PutEvent(e);
}

std::string Text(const ShortText& text) {
  return std::string(text.View());
}

// A dialog centred at 21, 8 (40 x 10); its controls are made out of reading order, so
// the order Tab takes is the screen's, not the list's: Cancel, OK (both on row 6), the
// check box (row 4), the list (row 2), a disabled button and a field (row 7).
class KeyboardTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    dialog = new TDialog(application, "DIALOG");
    dialog->SetDesignBounds(Rect(1, 1, 40, 10));
    cancel = AddButton("CANCEL", kCommandCancel, 20, 6);
    ok = AddButton("OK", kCommandOk, 3, 6);
    box = new TCheckBox(dialog, "BOX");
    box->Caption = "Box";
    box->SetDesignBounds(Rect(3, 4, 10, 1));
    list = new TListView(dialog, "LIST");
    list->AddItem("one");
    list->AddItem("two");
    list->SetDesignBounds(Rect(3, 2, 10, 2));
    disabled = AddButton("DISABLED", 0x1234, 20, 2);
    disabled->SetEnabled(false);
    field = new TEdit(dialog, "FIELD");
    field->Caption = "16";
    field->SetDesignBounds(Rect(3, 7, 10, 1));
  }
  void TearDown() override {
    machine::StopInputScript();
    WindowTest::TearDown();
  }
  TButton* AddButton(const char* name, std::uint16_t command, int x, int y) {
    auto* button = new TButton(dialog, name);
    button->Caption = name;
    button->SetCommand(command);
    button->SetDesignBounds(Rect(x, y, 8, 1));
    return button;
  }
  // Shows the dialog with the steps played one per idle turn; returns its result.
  std::int16_t Run(std::vector<std::function<void()>> steps) {
    std::size_t next = 0;
    application->on_idle = [&] {
      if (next < steps.size()) steps[next++]();
    };
    return dialog->ShowModal();
  }
  TDialog* dialog = nullptr;
  TButton* cancel = nullptr;
  TButton* ok = nullptr;
  TCheckBox* box = nullptr;
  TListView* list = nullptr;
  TButton* disabled = nullptr;
  TEdit* field = nullptr;
};

TEST_F(KeyboardTest, TabAndShiftTabGoThroughTheControlsThatTakeInputInReadingOrder) {
  // No field in the round: the keyboard would start editing it.
  field->SetVisible(false);
  std::vector<TControl*> focused;
  std::vector<std::function<void()>> steps;
  for (std::uint16_t command : {kCommandTab, kCommandTab, kCommandTab, kCommandTab, kCommandTab,
                                kCommandUntab, kCommandUntab}) {
    steps.emplace_back([command] { PostCommand(command); });
    steps.emplace_back([&focused] { focused.push_back(Application->GetFocused()); });
  }
  steps.emplace_back([] { PostCommand(kCommandEscape); });
  EXPECT_EQ(Run(steps), 0);
  EXPECT_EQ(focused, (std::vector<TControl*>{list, box, ok, cancel, list, cancel, ok}));
}

TEST_F(KeyboardTest, TheControlTheKeyboardChoseShowsItAndTheTextCursorMarksIt) {
  field->SetVisible(false);
  std::uint8_t button_shown = 0, box_shown = 0;
  std::uint16_t cursor = 0;
  EXPECT_EQ(Run({[] { PostCommand(kCommandTab); }, [] { PostCommand(kCommandTab); },
                 [&] {
                   box_shown = AttrAt(box->ScreenBounds.X + 5, box->ScreenBounds.Y);
                   PostCommand(kCommandTab);
                 },
                 [&] {
                   button_shown = AttrAt(ok->ScreenBounds.X, ok->ScreenBounds.Y);
                   cursor = GetCursorShape();
                   PostCommand(kCommandEscape);
                 }}),
            0);
  EXPECT_EQ(box_shown, box->Colors[kColorFocused]);
  EXPECT_NE(box->Colors[kColorFocused], box->Colors[kColorNormal]);
  EXPECT_EQ(button_shown, ok->Colors[kColorFocused]);
  EXPECT_NE(ok->Colors[kColorFocused], ok->Colors[kColorNormal]);
  EXPECT_NE(cursor, 0x2000);
  // The dialog gone, nothing holds the keyboard's focus and the cursor is hidden again.
  application->on_idle = [this] { application->Quit(); };
  application->EventLoop(*application, [] { return false; });
  EXPECT_EQ(GetCursorShape(), 0x2000);
}

TEST_F(KeyboardTest, EnterPressesTheDefaultButtonOrTheFocusedOneAndEscapeCloses) {
  field->SetVisible(false);
  struct Case {
    const char* name;
    bool ok_enabled;
    std::vector<std::uint16_t> commands;  // ' ' stands for the Space key
    std::int16_t result;
    int box_state;
  };
  const Case cases[] = {
      {"EnterIsOk", true, {kCommandEnter}, kResultOk, 0},
      {"ADisabledOkLeavesEnterToNothing", false, {kCommandEnter, kCommandEscape}, 0, 0},
      {"EnterPressesTheButtonTabReached", true, {kCommandUntab, kCommandEnter}, kResultCancel, 0},
      {"SpacePressesIt", true, {kCommandUntab, ' '}, kResultCancel, 0},
      {"SpaceTurnsTheCheckBoxEnterIsStillOk",
       true,
       {kCommandTab, kCommandTab, ' ', kCommandEnter},
       kResultOk,
       1},
      {"EscapeClosesWithNothing", true, {kCommandEscape}, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ok->SetEnabled(c.ok_enabled);
    box->SetState(0);
    std::vector<std::function<void()>> steps;
    for (std::uint16_t command : c.commands)
      steps.emplace_back([command] { command == ' ' ? PostKey(' ') : PostCommand(command); });
    application->idles = 0;
    EXPECT_EQ(Run(steps), c.result);
    EXPECT_EQ(box->GetState(), c.box_state);
    EXPECT_LT(application->idles, TUserApplication::kPatience);
  }
}

TEST_F(KeyboardTest, AFieldTheKeyboardReachesTakesTypingAtOnce) {
  dialog->InitialFocus = field;
  // Typed ahead, before the editor runs: the keys wait for it. Enter ends the edit, the
  // next Enter presses OK.
  machine::UseInputScript("\"8\" Enter Enter");
  EXPECT_EQ(Run({}), kResultOk);
  EXPECT_EQ(Text(field->GetCaption()), "168");
  EXPECT_EQ(field->EndedBy, kCommandEnter);
}

TEST_F(KeyboardTest, TypedTextStaysWhenOkClosesTheDialogAndGoesOtherwise) {
  struct Case {
    const char* name;
    std::string close;  // after "8" is typed into the field
    std::int16_t result;
    const char* caption;
  };
  const Case cases[] = {
      // A click on OK ends the edit: the text typed counts all the same.
      {"ClickOnOk", "click:25,14", kResultOk, "168"},
      {"EnterThenOk", "Enter Enter", kResultOk, "168"},
      {"ClickOnCancel", "click:42,14", kResultCancel, "16"},
      {"TabThenEscape", "Tab Esc", 0, "16"},
      {"CloseButton", "click:24,8", 0, "16"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    field->Caption = "16";
    dialog->InitialFocus = field;
    machine::UseInputScript("\"8\" wait:2 " + c.close);
    EXPECT_EQ(Run({}), c.result);
    EXPECT_EQ(Text(field->GetCaption()), c.caption);
    machine::StopInputScript();
  }
}

TEST_F(KeyboardTest, AQuitWhileADialogIsShownGivesTwo) {
  field->SetVisible(false);
  EXPECT_EQ(Run({[this] { application->Quit(); }}), kResultQuit);
  EXPECT_TRUE(application->QuitRequested);
}

}  // namespace
