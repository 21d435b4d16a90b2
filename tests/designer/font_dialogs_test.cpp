// The new-font and resize dialogs: the size field corrected to what the editor can
// show, and the stretch box following the clone box.
#include <gtest/gtest.h>

#include "event_reference.h"
#include "font_dialogs.h"
#include "window_fixture.h"

namespace suite_test {
namespace {

using namespace velkore;

// The dialogs with an editor in a full-screen window, which leaves 21 rows on 80 x 25.
class FontDialogsTest : public window_test::WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    window = new TWindow(application, "MAIN");
    window->SetShadow(false);
    window->SetDesignBounds(window_test::Rect(1, 1, 80, 25));
    editor = new TFontEdit(window, "EDITOR");
    new_font = new TNewFontDialog(application, "DIALOG.NEW", *editor);
    resize = new TResizeDialog(application, "DIALOG.RESIZE", *editor);
  }

  // The command as the control would post it, handed to `dialog`.
  static TEvent Handle(TDialog& dialog, std::uint16_t command, const TControl* sender) {
    PutCommand(command, sender);
    TEvent e;
    GetEvent(e);
    dialog.HandleEvent(e);
    return e;
  }

  TWindow* window = nullptr;
  TFontEdit* editor = nullptr;
  TNewFontDialog* new_font = nullptr;
  TResizeDialog* resize = nullptr;
};

TEST_F(FontDialogsTest, AnEditedSizeIsBroughtIntoOneToTheEditorsLargestAndReportedAgain) {
  struct Case {
    const char* typed;
    const char* corrected;
  };
  for (TDialog* dialog : {static_cast<TDialog*>(new_font), static_cast<TDialog*>(resize)}) {
    TEdit* field = dialog == new_font ? new_font->SizeEdit : resize->SizeEdit;
    for (const Case& c : {Case{"99", "21"}, Case{"0", "1"}, Case{"-7", "1"}, Case{" 12 ", "12"},
                          Case{"abc", "1"}, Case{"21", "21"}}) {
      SCOPED_TRACE(c.typed);
      field->SetCaption(c.typed);
      const TEvent e = Handle(*dialog, kCommandEdit, field);
      EXPECT_EQ(e.What, EventNone);
      EXPECT_EQ(field->GetCaption(), ShortText(c.corrected));
      TEvent again;
      GetEvent(again);
      EXPECT_EQ(again.What, EventCommand);
      EXPECT_EQ(again.Message.Command, kCommandEdit);
      EXPECT_EQ(FromEventReference(again.Message.Info()), dialog);
    }
  }
}

TEST_F(FontDialogsTest, TheSizeLabelShowsTheEditorsLargestHeight) {
  EXPECT_EQ(new_font->SizeLabel->GetText(), ShortText(" Font Height (Max. 21):"));
  EXPECT_EQ(resize->SizeLabel->GetText(), ShortText(" Font Height (Max. 21):"));
}

TEST_F(FontDialogsTest, UncheckingCloneDisablesStretchAndCheckingItEnablesItAgain) {
  EXPECT_TRUE(new_font->CloneBox->IsChecked());
  EXPECT_TRUE(new_font->StretchBox->GetEnabled());
  new_font->CloneBox->SetState(0);
  Handle(*new_font, kCommandCheckbox, new_font->CloneBox);
  EXPECT_FALSE(new_font->StretchBox->GetEnabled());
  new_font->CloneBox->SetState(1);
  Handle(*new_font, kCommandCheckbox, new_font->CloneBox);
  EXPECT_TRUE(new_font->StretchBox->GetEnabled());
  // The stretch box's own report changes nothing.
  new_font->CloneBox->SetState(0);
  Handle(*new_font, kCommandCheckbox, new_font->StretchBox);
  EXPECT_TRUE(new_font->StretchBox->GetEnabled());
}

}  // namespace
}  // namespace suite_test
