// The example application's windows and dialogs: a button that opens a message box with
// OK and Cancel buttons and shows which one closed it. F1 (Help) inside the box shows the
// help of the box and its buttons; Escape or a click outside closes the help.
#pragma once

#include "dialog.h"
#include "message_box.h"
#include "static_controls.h"

namespace velkore::winddemo {

class TDialogButton : public TButton {
 public:
  // The button lies in `parent` at `row`; the box belongs to `root`, so it is centred on
  // the whole screen.
  TDialogButton(TControl* parent, TControl* root, int row)
      : TButton(parent, "BUTTON.DIALOG"), box_(new TMessageBox(root, "ASK")) {
    SetAutoDispose(false);
    Caption = "Dialog";
    SetColor(0x70);
    SetHelp("Opens a message box (Alt+D)");
    SetHotKey('d', 0x0008, kHotKeySomeShift);
    SetDesignBounds(TRect{3, static_cast<std::int16_t>(row), 14, 1});
    box_->SetTitle("Question");
    box_->EscapeCloses = true;
    box_->SetMessage("0; A message box with formatted lines.\r0[Z3]; Opened %0 times so far.");
    box_->SetDesignBounds(TRect{1, 1, 44, 8});
    AddBoxButton("BUTTON.OK", "OK", kCommandOk, 8);
    AddBoxButton("BUTTON.CANCEL", "Cancel", kCommandCancel, 24);
  }
  ~TDialogButton() override { TearDown(); }

  void Trigger() override {
    const FormatArg arguments[] = {std::int32_t{opened_++}};
    box_->SetArguments(arguments);
    const std::int16_t result = box_->ShowModal();
    SetCaption(result == kResultOk ? "Dialog: OK" : result == kResultCancel ? "Dialog: Cancel" : "Dialog");
  }

 private:
  void AddBoxButton(const ShortText& name, const ShortText& caption, std::uint16_t command, int x) {
    auto* button = new TButton(box_, name);
    button->Caption = caption;
    button->SetColor(0x2F);
    button->SetCommand(command);
    button->SetHelp("5; The %0 button closes the box.");
    button->SetDesignBounds(TRect{static_cast<std::int16_t>(x), 4, 10, 1});
  }

  TMessageBox* box_;
  std::int32_t opened_ = 0;
};

}  // namespace velkore::winddemo
