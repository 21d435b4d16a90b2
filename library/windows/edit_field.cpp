#include "edit_field.h"

#include <utility>

#include "line_editor.h"
#include "platform_state.h"
#include "screen_window.h"
#include "text_screen.h"

namespace velkore {

namespace {

// The line editor needs its two markers and one column of text.
constexpr int kNarrowestField = 3;

}  // namespace

TEdit::TEdit(TControl* owner, const ShortText& name) : TPanel(owner, name) {
  ShowCaption = false;
  HasAlign = true;
  const auto normal = static_cast<std::uint8_t>(Colors[kColorNormal]);
  Colors[kColorHover] =
      static_cast<std::uint16_t>(ForegroundAsBackground(normal) << 4 | (normal & 0x0F));
  Colors[kColorPressed] = HeldColor(normal);
  EditColor = normal;
}

TEdit::~TEdit() {
  TearDown();
}

ShortText TEdit::ClassName(const ShortText& query) const {
  return ClassNameOf<TPanel>(*this, "TEdit", query);
}

bool TEdit::EditCaption() {
  TScreenWindow field(ScreenBounds);
  // A field too narrow for the editor, or off the screen, cannot be edited: the editor
  // would write beyond it.
  if (field.Empty() || WindowWidth() < kNarrowestField) return false;
  GotoXY(1, 1);
  const std::uint8_t attr = std::exchange(TextAttr, static_cast<std::uint8_t>(EditColor));
  const void* target = std::exchange(CommandTarget, static_cast<const void*>(this));
  const bool tab_ends_edit = std::exchange(TabEndsEdit, true);
  ShortText text = Caption;
  const bool accepted = EditLinePosting(text, MaxLength, WindowWidth());
  TabEndsEdit = tab_ends_edit;
  CommandTarget = target;
  TextAttr = attr;
  if (accepted) SetCaption(text);
  return accepted;
}

void TEdit::Trigger() {
  Redraw();
  const bool accepted = NoEdit || EditCaption();
  Redraw();
  ReleaseFocus();
  if (!accepted) return;
  if (Command != 0) {
    Activate();
  } else {
    PutCommand(kCommandEdit, this);
  }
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
