#include "dialog.h"

#include <utility>
#include <vector>

#include "application.h"
#include "command_names.h"
#include "edit_field.h"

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

using FieldTexts = std::vector<std::pair<TEdit*, ShortText>>;

// The text of every field below `control` the user can type into, drop lists' included
// (a read-only one shows a choice, which stays as the user left it).
void CollectFieldTexts(TControl& control, FieldTexts& texts) {
  ForEachChild(control, [&texts](TControl& child) {
    if (child.IsA("TEdit") && !static_cast<TEdit&>(child).NoEdit) {
      auto& field = static_cast<TEdit&>(child);
      texts.emplace_back(&field, field.GetCaption());
    }
    CollectFieldTexts(child, texts);
  });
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
  if (e.What != EventCommand) return;
  // What no control took: Escape closes the dialog (without the press outside that
  // EscapeCloses would add), Enter presses the default button.
  if (e.Message.Command == kCommandEscape) {
    ClearEvent(e);
    CloseWindow();
  } else if ((e.Message.Command == kCommandEnter || e.Message.Command == kCommandReturn) &&
             e.Message.Info() == 0 && PressDefault()) {
    ClearEvent(e);
  }
}

bool TDialog::PressDefault() {
  TButton* found = nullptr;
  ForEachChild(*this, [&found](TControl& child) {
    if (found == nullptr && child.IsA("TButton") && child.GetCommand() == kCommandOk &&
        child.GetEnabled() && child.IsShown())
      found = static_cast<TButton*>(&child);
  });
  if (found != nullptr) found->Trigger();
  return found != nullptr;
}

std::int16_t TDialog::ShowModal() {
  FieldTexts typed;
  CollectFieldTexts(*this, typed);
  const std::int16_t result = TWindow::ShowModal();
  if (result != kResultOk) {
    for (const auto& [field, text] : typed) field->SetCaption(text);
  }
  return result;
}

}  // namespace velkore
