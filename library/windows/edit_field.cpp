#include "edit_field.h"

#include <utility>

#include "commands.h"
#include "focus.h"
#include "line_editor.h"
#include "platform_state.h"
#include "screen_window.h"
#include "text_screen.h"

namespace velkore {

namespace {

// The line editor needs its two markers and one column of text.
constexpr int kNarrowestField = 3;

// The field being edited, whose OnTyping follows the editor's steps (one edit runs at a
// time).
TEdit* g_typed_field = nullptr;

void FollowTyping(const ShortText& text) {
  if (g_typed_field == nullptr || g_typed_field->OnTyping == nullptr) return;
  WindowState editor;
  SaveWindowState(editor);
  g_typed_field->OnTyping(*g_typed_field, text);
  RestoreWindowState(editor);
}

}  // namespace

TEdit::TEdit(TControl* owner, const ShortText& name) : TPanel(owner, name) {
  ShowCaption = false;
  HasAlign = true;
  const auto normal = static_cast<std::uint8_t>(Colors[kColorNormal]);
  Colors[kColorHover] =
      static_cast<std::uint16_t>(ForegroundAsBackground(normal) << 4 | (normal & 0x0F));
  Colors[kColorPressed] = HeldColor(normal);
  // Its colours exchanged: the text stays readable, and even without colours (reverse
  // and bold alone) it differs from the field's own.
  Colors[kColorFocused] =
      static_cast<std::uint16_t>(ForegroundAsBackground(normal) << 4 | normal >> 4);
  EditColor = normal;
}

TEdit::~TEdit() {
  TearDown();
}

ShortText TEdit::ClassName(const ShortText& query) const {
  return ClassNameOf<TPanel>(*this, "TEdit", query);
}

bool TEdit::InDialog() const {
  for (const TControl* c = ParentControl(); c != nullptr; c = c->ParentControl()) {
    if (c->IsA("TDialog")) return true;
  }
  return false;
}

bool TEdit::EditCaption(bool by_keyboard, TEvent& ended) {
  TScreenWindow field(ScreenBounds);
  // A field too narrow for the editor, or off the screen, cannot be edited: the editor
  // would write beyond it.
  if (field.Empty() || WindowWidth() < kNarrowestField) return false;
  // The click that started the edit is done with; keys typed after a Tab are the text.
  if (!by_keyboard) {
    WaitMouseReleased();
    ClearEvents();
  }
  GotoXY(1, 1);
  const std::uint8_t attr = std::exchange(TextAttr, static_cast<std::uint8_t>(EditColor));
  const void* target = std::exchange(CommandTarget, static_cast<const void*>(this));
  const bool tab_ends_edit = std::exchange(TabEndsEdit, true);
  // The windowed program keeps the hardware cursor still; the editor's must show where
  // the typing goes.
  const bool update_cursor = std::exchange(UpdateCursor, true);
  TEdit* const typed_field = std::exchange(g_typed_field, this);
  const auto step_hook = std::exchange(EditStepHook, FollowTyping);
  ShortText text = Caption;
  bool accepted = EditLine(text, true, MaxLength, WindowWidth(), ended);
  EditStepHook = step_hook;
  g_typed_field = typed_field;
  UpdateCursor = update_cursor;
  TabEndsEdit = tab_ends_edit;
  CommandTarget = target;
  TextAttr = attr;
  // The line editor ends at a press outside the field without accepting; in a dialog
  // that press may be on OK, which must see what was typed.
  if (!accepted && (ended.What & EventMouseDown) && InDialog()) accepted = true;
  if (accepted) SetCaption(text);
  // What followed the typing follows the caption again, whatever became of the text.
  if (OnTyping != nullptr) OnTyping(*this, Caption);
  return accepted;
}

void TEdit::RunEditor(bool by_keyboard) {
  Redraw();
  TEvent ended;
  ClearEvent(ended);
  const bool accepted = NoEdit || EditCaption(by_keyboard, ended);
  EndedBy = ended.What == EventCommand ? ended.Message.Command : 0;
  // The command that ended the edit goes on, as the line editor's posting does.
  if (ended.What == EventCommand && EndedBy != kCommandEnter && EndedBy != kCommandReturn) {
    if (ended.Message.Info() != 0) {
      PutEvent(ended);
    } else {
      PutCommand(EndedBy, this);
    }
  }
  Redraw();
  ReleaseFocus();
  // The keyboard stays where it was, for the next Tab or Enter.
  if (by_keyboard && ApplicationFocus != nullptr) {
    ApplicationFocus->SetFocused(this);
    ApplicationFocus->KeyFocus = true;
  }
  if (accepted) {
    if (Command != 0) {
      Activate();
    } else {
      PutCommand(kCommandEdit, this);
    }
  }
  if ((ended.What & EventMouseDown) && InDialog()) PassOnClick(ended);
}

void TEdit::PassOnClick(const TEvent& press) {
  // The release may already wait in the queue, ahead of the field's report: the control
  // pressed gets the whole click again after the report, so it sees the text taken.
  WaitMouseReleased();
  PutEvent(press);
  TEvent release = press;
  release.What = EventMouseUp;
  release.Mouse.Buttons = 0;
  release.Mouse.Double = 0;
  PutEvent(release);
}

void TEdit::Trigger() {
  RunEditor(false);
}

void TEdit::HandleEvent(TEvent& e) {
  if (e.What == EventCommand && e.Message.Command == kCommandEditItem && SentBy(e, this)) {
    ClearEvent(e);
    if (Enabled && Shown && !NoEdit) RunEditor(true);
    return;
  }
  TPanel::HandleEvent(e);
}

void TEdit::Draw() {
  TPanel::Draw();
  WriteAligned(GetText());
}

void TEdit::ApplyTheme(TConfigFile& file) {
  TPanel::ApplyTheme(file);
  std::int16_t color = static_cast<std::int16_t>(EditColor);
  file.GetIntegers("EDITING", &color, 1);
  EditColor = static_cast<std::uint16_t>(color);
}

void TEdit::SetNoEdit(bool value) {
  NoEdit = value;
}
bool TEdit::GetNoEdit() const {
  return NoEdit;
}

}  // namespace velkore
