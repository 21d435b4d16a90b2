#include "window.h"

#include "application.h"
#include "command_names.h"
#include "help_window.h"
#include "screen_window.h"
#include "sound.h"
#include "text_screen.h"

namespace velkore {

namespace {

constexpr std::uint8_t kCloseButtonForeground = 10;  // bright green
constexpr std::uint8_t kTitleForeground = 11;        // bright cyan

ShortText CloseButtonCharacter() {
  return Application != nullptr ? Application->CloseButton : ShortText("\xFE");
}

}  // namespace

TRect CentredIn(const TControl* parent, const TRect& rect) {
  const int half_width = parent != nullptr ? parent->Width() / 2 : ScreenColumns() / 2;
  const int half_height = parent != nullptr ? parent->Height() / 2 : ScreenRows() / 2;
  TRect centred = rect;
  centred.X = static_cast<std::int16_t>(half_width - rect.Width / 2 + 1);
  centred.Y = static_cast<std::int16_t>(half_height - rect.Height / 2 + 1);
  return centred;
}

TWindow::TWindow(TControl* owner, const ShortText& name) : TBox(owner, name) {
  CloseButton.SetAutoDispose(false);
  Title.SetAutoDispose(false);
  CloseButton.Outside = true;
  CloseButton.CaptionFromTheme = true;
  CloseButton.Caption = CloseButtonCharacter();
  CloseButton.Command = kCommandClose;
  Title.Outside = true;
  Title.ClearFirst = false;
  TakeColors(TextAttr, kTitleForeground);
}

TWindow::~TWindow() {
  TearDown();
}

ShortText TWindow::ClassName(const ShortText& query) const {
  return ClassNameOf<TBox>(*this, "TWindow", query);
}

void TWindow::TakeColors(std::uint8_t attr, std::uint8_t title_foreground) {
  SetColor(attr);
  CloseButton.SetColor(attr);
  CloseButton.SetForeground(kCloseButtonForeground);
  Title.SetColor(attr);
  Title.SetForeground(title_foreground);
  Title.Colors[kColorPressed] = Title.Colors[kColorNormal];
}

void TWindow::SetColor(std::uint8_t attr) {
  TControl::SetColor(attr);
  Colors[kColorPressed] = Colors[kColorNormal];
}

void TWindow::SetBackground(std::uint8_t color) {
  TControl::SetBackground(color);
  CloseButton.SetBackground(color);
}

void TWindow::SetBounds(const TRect& rect) {
  BeginUpdate();
  TControl::SetBounds(rect);
  // Both sit on the top frame line, outside the client area: their places are written
  // relative to it, so the margins come off.
  const auto left = [this](int column) { return static_cast<std::int16_t>(column - Margins.Left); };
  const auto top = static_cast<std::int16_t>(1 - Margins.Top);
  CloseButton.SetDesignBounds(TRect{left(4), top, 1, 1});
  Title.SetDesignBounds(TRect{left(CloseButton.Visible ? 6 : 4), top,
                              static_cast<std::int16_t>(Bounds.Width - 8), 1});
  EndUpdate();
}

void TWindow::Draw() {
  TPanel::Draw();
  if (!CloseButton.Visible) return;
  CloseButton.SetCaption(CloseButtonCharacter());
  DrawCloseJoints();
}

void TWindow::DrawCloseJoints() {
  // The button sits between two joints of the frame line: single or double as the
  // frame's top line is.
  const ShortText& joints =
      Application == nullptr ? ShortText(Style <= 1 ? "\xB4 \xC3" : "\xB5 \xC6")
      : Style <= 1           ? Application->CloseSingle
                             : Application->CloseDouble;
  const TRect& button = CloseButton.ScreenBounds;
  TScreenWindow cells(TRect{static_cast<std::int16_t>(button.X - 1), button.Y, 4, 1});
  if (cells.Empty()) return;
  TextAttr = static_cast<std::uint8_t>(Colors[kColorNormal]);
  GotoXY(1, 1);
  WriteText(Truncate(joints, WindowWidth()));
}

void TWindow::CloseWindow() {
  Hide();
  if (QuitOnClose) PutCommand(kCommandQuit, this);
}

void TWindow::HandleEvent(TEvent& e) {
  TControl::HandleEvent(e);
  if (e.What != EventCommand) return;
  switch (e.Message.Command) {
    case kCommandQuit:
      ClearEvent(e);
      if (!Closable) return;
      Hide();
      Result = kResultQuit;
      // The program still ends after the window has closed.
      PutCommand(kCommandQuit, this);
      break;
    case kCommandClose:
      ClearEvent(e);
      if (Closable) CloseWindow();
      break;
    case kCommandHelp:
      if (Application == nullptr || Application->HelpWindow == nullptr) return;
      ClearEvent(e);
      Application->HelpWindow->ShowHelp(this);
      break;
    case kCommandEscape:
      if (!EscapeCloses) return;
      ClearEvent(e);
      CloseWindow();
      break;
    default:
      break;
  }
}

void TWindow::HandleMouse(TEvent& e) {
  const bool pressed = e.What & EventMouseDown;
  TControl::HandleMouse(e);
  if (Visible && Shown && !Hover && EscapeCloses && pressed) EndModal = true;
}

void TWindow::ApplyTheme(TConfigFile& file) {
  TPanel::ApplyTheme(file);
  StartTone = file.GetValue("TONE.START", StartTone);
  EndTone = file.GetValue("TONE.END", EndTone);
}

void TWindow::SetResult(std::int16_t result) {
  Result = result;
}
std::int16_t TWindow::GetResult() const {
  return Result;
}

void TWindow::SetTitle(const ShortText& text) {
  if (text == Title.GetCaption()) return;
  ShortText caption;
  if (!text.Empty()) {
    caption = " ";
    AppendCapped(caption, text);
    caption.Append(' ');
  }
  Title.SetCaption(caption);
}

ShortText TWindow::GetTitle() const {
  const ShortText caption = Title.GetCaption();
  return caption.Length() < 2 ? ShortText() : caption.Sub(2, caption.Length() - 2);
}

bool TWindow::GetClosable() const {
  return Closable;
}
void TWindow::SetClosable(bool value) {
  if (Closable == value) return;
  Closable = value;
  Redraw();
}

void TWindow::SetQuitOnClose(bool value) {
  QuitOnClose = value;
}
bool TWindow::GetQuitOnClose() const {
  return QuitOnClose;
}

std::int16_t TWindow::ShowModal() {
  Visible = true;
  Realign();
  if (!Shown) Show();
  ReleaseFocus();
  EndModal = false;
  Result = 0;
  if (!StartTone.Empty()) PlayTones(StartTone);
  if (Application != nullptr)
    Application->EventLoop(*this, [this] { return !Visible || EndModal; });
  if (!EndTone.Empty()) PlayTones(EndTone);
  if (Application != nullptr) Application->SetFocused(nullptr);
  if (Visible) Hide();
  ReleaseFocus();
  Visible = false;
  return Result;
}

}  // namespace velkore
