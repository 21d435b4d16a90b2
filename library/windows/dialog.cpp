#include "dialog.h"

#include "application.h"
#include "command_names.h"

namespace velkore {

namespace {

constexpr std::uint8_t kDialogColors = 0x70;  // black on light grey
constexpr std::uint8_t kDialogTitleForeground = 4;  // red

// The result a command ends a dialog with; 0 for any other command.
std::int16_t ResultOf(std::uint16_t command) {
  switch (command) {
    case kCommandOk:
      return kResultOk;
    case kCommandCancel:
    case kCommandQuit:
      return kResultCancel;
    case kCommandAbort:
      return kResultAbort;
    case kCommandRetry:
      return kResultRetry;
    default:
      return 0;
  }
}

}  // namespace

void SetHelpLines(TControl& control, std::initializer_list<const char*> lines) {
  control.ClearHelp();
  AddHelpLines(control, lines);
}

void AddHelpLines(TControl& control, std::initializer_list<const char*> lines) {
  for (const char* line : lines) control.AddHelp(line);
}

TDialog::TDialog(TControl* owner, const ShortText& name) : TWindow(owner, name) {
  TakeColors(kDialogColors, kDialogTitleForeground);
  Visible = false;
  Anchors = 0;
  SetHelp("0,1; %0 is a simple dialog box.");
}

TDialog::~TDialog() {
  TearDown();
}

ShortText TDialog::ClassName(const ShortText& query) const {
  return ClassNameOf<TWindow>(*this, "TDialog", query);
}

void TDialog::SetBounds(const TRect& rect) {
  TWindow::SetBounds(CentredIn(ParentControl(), rect));
}

void TDialog::HandleEvent(TEvent& e) {
  if (e.What == EventCommand) {
    if (const std::int16_t result = ResultOf(e.Message.Command); result != 0) {
      const bool quit = e.Message.Command == kCommandQuit;
      ClearEvent(e);
      Hide();
      Result = result;
      if (quit) PutCommand(kCommandQuit, this);
    }
  }
  TWindow::HandleEvent(e);
}

}  // namespace velkore
