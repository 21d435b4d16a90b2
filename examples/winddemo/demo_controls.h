// The example application's input controls: a button that opens a dialog with a name
// field, two check boxes (the second with a third, undecided state), a read-only drop
// list and an editable one. Alt and the underlined-by-convention letter reaches each;
// Tab in a field goes on to the next field, Down opens a drop list. OK keeps the values
// and the label beside the button shows them; Cancel or Escape leaves them.
#pragma once

#include <initializer_list>

#include "check_box.h"
#include "dialog.h"
#include "drop_list.h"
#include "edit_field.h"
#include "event_reference.h"
#include "static_controls.h"
#include "text_screen.h"

namespace velkore::winddemo {

constexpr std::uint16_t kAltKey = 0x0008;

// The dialog: Tab and Shift+Tab from a field edit the next or the previous one.
class TControlsDialog : public TDialog {
 public:
  explicit TControlsDialog(TControl* owner) : TDialog(owner, "CONTROLS") {
    SetTitle("Input controls");
    EscapeCloses = true;
    SetDesignBounds(TRect{1, 1, 52, 14});
    AddLabel("Name:", 2);
    TextAttr = 0x1F;
    name_ = new TEdit(this, "NAME");
    name_->AlignX = 0;
    name_->MaxLength = 40;
    name_->EditColor = 0x1E;
    name_->SetHelp("An edit field: click or Alt+N, type, Enter or Tab (40 characters at most)");
    name_->SetHotKey('n', kAltKey, kHotKeySomeShift);
    name_->SetDesignBounds(TRect{12, 2, 34, 1});
    TextAttr = 0x70;
    bold_ = AddCheckBox("BOLD", "Bold", 'b', 3);
    bold_->SetHelp("A check box: click or Alt+B");
    italic_ = AddCheckBox("ITALIC", "Italic (? undecided)", 'i', 20);
    italic_->StateChars = " X?";
    italic_->StateColors = "\x70\x70\x74";
    italic_->SetHelp("A check box with three states: click or Alt+I");
    AddLabel("Colour:", 6);
    colour_ = AddDropList("COLOUR", 6, 9, 'l',
                          {"Black", "Blue", "Green", "Cyan", "Red", "Magenta", "Brown", "Grey"});
    colour_->SetNoEdit(true);
    colour_->Edit.SetHelp(
        "A read-only drop list: click, Alt+L or Down opens it, arrows and Enter choose");
    AddLabel("Font:", 8);
    // Alt+F is the key map's Find, so the font field takes Alt+T.
    font_ = AddDropList("FONT", 8, 6, 't', {"Courier", "Helvetica", "Times", "Script"});
    font_->Edit.SetHelp("An editable drop list: type a name, or Down to choose one (Alt+T)");
    // Enter, where no field takes it, is OK.
    AddButton("BUTTON.OK", "OK", kCommandOk, 12)->SetTriggerCommand(kCommandEnter);
    AddButton("BUTTON.CANCEL", "Cancel", kCommandCancel, 28);
  }
  ~TControlsDialog() override { TearDown(); }

  void HandleEvent(TEvent& e) override {
    if (e.What == EventCommand &&
        (e.Message.Command == kCommandTab || e.Message.Command == kCommandUntab)) {
      if (TEdit* next =
              NextField(FromEventReference(e.Message.Info()), e.Message.Command == kCommandTab)) {
        ClearEvent(e);
        next->Trigger();
        return;
      }
    }
    TDialog::HandleEvent(e);
  }

  // What the controls hold, in one line.
  ShortText Summary() const {
    ShortText text("Name: ");
    AppendCapped(text, name_->GetCaption());
    AppendCapped(text, bold_->IsChecked() ? ", bold" : "");
    AppendCapped(text, italic_->GetState() == 2 ? ", italic?"
                       : italic_->IsChecked()   ? ", italic"
                                                : "");
    AppendCapped(text, ", ");
    AppendCapped(text, colour_->GetText());
    AppendCapped(text, ", ");
    AppendCapped(text, font_->GetText());
    return text;
  }

 private:
  void AddLabel(const ShortText& caption, int row) {
    TextAttr = 0x70;
    auto* label = new TLabel(this, "LABEL");
    label->Caption = caption;
    label->AlignX = 0;
    label->SetDesignBounds(TRect{3, static_cast<std::int16_t>(row), 8, 1});
  }

  TCheckBox* AddCheckBox(const ShortText& name, const ShortText& caption, char letter, int x) {
    auto* box = new TCheckBox(this, name);
    box->Caption = caption;
    box->SetHotKey(static_cast<std::uint8_t>(letter), kAltKey, kHotKeySomeShift);
    box->Colors[kColorHover] = 0x3F;
    box->Colors[kColorFocused] = 0x3F;
    box->SetDesignBounds(TRect{static_cast<std::int16_t>(x), 4, 1, 1});
    box->AutoSize = true;
    box->AdjustSize();
    return box;
  }

  // Designed `height` rows high, it drops height - 1 rows: a frame, a shadow and the items.
  TDropList* AddDropList(const ShortText& name, int row, int height, char letter,
                         std::initializer_list<const char*> items) {
    TextAttr = 0x1F;
    auto* drop = new TDropList(this, name);
    drop->Edit.AlignX = 0;
    drop->Edit.SetHotKey(static_cast<std::uint8_t>(letter), kAltKey, kHotKeySomeShift);
    drop->Button.SetColor(0x2F);
    drop->Popup.List.SetColor(0x1F);
    for (const char* item : items) drop->AddItem(item);
    drop->SetDesignBounds(
        TRect{12, static_cast<std::int16_t>(row), 22, static_cast<std::int16_t>(height)});
    drop->SetText(items.begin()[0]);
    return drop;
  }

  TButton* AddButton(const ShortText& name, const ShortText& caption, std::uint16_t command,
                     int x) {
    TextAttr = 0x70;
    auto* button = new TButton(this, name);
    button->Caption = caption;
    button->SetColor(0x2F);
    button->SetCommand(command);
    button->SetDesignBounds(TRect{static_cast<std::int16_t>(x), 10, 10, 1});
    return button;
  }

  // The field after (or before) the one that sent the Tab, in the order they were made.
  TEdit* NextField(const void* sender, bool forward) {
    TEdit* const fields[] = {name_, &font_->Edit};
    constexpr int count = 2;
    for (int i = 0; i < count; ++i) {
      if (fields[i] == sender) return fields[(i + (forward ? 1 : count - 1)) % count];
    }
    return nullptr;
  }

  TEdit* name_;
  TCheckBox* bold_;
  TCheckBox* italic_;
  TDropList* colour_;
  TDropList* font_;
};

// The button that opens the dialog; `summary` shows the values OK kept.
class TControlsButton : public TButton {
 public:
  TControlsButton(TControl* parent, TControl* root, int row, TLabel& summary)
      : TButton(parent, "BUTTON.CONTROLS"), dialog_(new TControlsDialog(root)), summary_(summary) {
    SetAutoDispose(false);
    Caption = "Controls";
    SetColor(0x70);
    Colors[kColorHover] = 0x3F;
    Colors[kColorFocused] = 0x3F;
    SetHelp("Opens a dialog of check boxes, edit fields and drop lists (Alt+O)");
    SetHotKey('o', kAltKey, kHotKeySomeShift);
    SetDesignBounds(TRect{20, static_cast<std::int16_t>(row), 14, 1});
  }
  ~TControlsButton() override { TearDown(); }

  void Trigger() override {
    if (dialog_->ShowModal() == kResultOk) summary_.SetCaption(dialog_->Summary());
  }

 private:
  TControlsDialog* dialog_;
  TLabel& summary_;
};

}  // namespace velkore::winddemo
