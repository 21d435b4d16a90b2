#include "window.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "commands.h"
#include "edit_field.h"
#include "event_reference.h"
#include "focus.h"
#include "list_view.h"
#include "screen_window.h"
#include "sound.h"
#include "text_screen.h"

namespace velkore {

namespace {

constexpr std::uint8_t kCloseButtonForeground = 10;  // bright green
constexpr std::uint8_t kTitleForeground = 11;        // bright cyan

ShortText CloseButtonCharacter() {
  return ApplicationFocus != nullptr ? ApplicationFocus->CloseButton : ShortText("\xFE");
}

// Whether the user works the control itself: the focus stops on it and goes no deeper
// (a drop list's field and button, a list's scroll bar are parts of it).
bool TakesInput(const TControl& control) {
  return control.IsA("TEdit") || control.IsA("TDropList") || control.IsA("TCheckBox") ||
         control.IsA("TListView") || control.IsA("TButton");
}

// The controls below `parent` that take input and can have it now; `skip` (the close
// button, which Escape stands for) and windows inside (they run their own loops) aside.
void CollectInputControls(TControl& parent, const TControl* skip, std::vector<TControl*>& found) {
  ForEachChild(parent, [&](TControl& child) {
    if (&child == skip || !child.IsShown() || !child.GetVisible() || child.IsA("TWindow")) return;
    if (!TakesInput(child)) {
      CollectInputControls(child, skip, found);
    } else if (child.GetEnabled() && !(child.IsA("TEdit") && static_cast<TEdit&>(child).NoEdit)) {
      found.push_back(&child);
    }
  });
}

// Whether `target` is `control` or one of its parts.
bool Covers(TControl& control, const void* target) {
  bool found = &control == target;
  ForEachChild(control, [&](TControl& child) { found = found || Covers(child, target); });
  return found;
}

// What takes the focus for `control`: a drop list's field shows it (and takes the
// typing when it may be edited).
TControl& FocusTarget(TControl& control) {
  if (!control.IsA("TDropList")) return control;
  TControl* field = nullptr;
  ForEachChild(control, [&field](TControl& child) {
    if (field == nullptr && child.IsA("TEdit")) field = &child;
  });
  return field != nullptr ? *field : control;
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
      ApplicationFocus == nullptr ? ShortText(Style <= 1 ? "\xB4 \xC3" : "\xB5 \xC6")
      : Style <= 1           ? ApplicationFocus->CloseSingle
                             : ApplicationFocus->CloseDouble;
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
      if (ApplicationFocus == nullptr || !ApplicationFocus->CanShowHelp()) return;
      ClearEvent(e);
      ApplicationFocus->ShowHelp(this);
      break;
    case kCommandEscape:
      if (!EscapeCloses) return;
      ClearEvent(e);
      CloseWindow();
      break;
    case kCommandEditItem:
      if (TControl* control = InputControlSent(e)) {
        ClearEvent(e);
        FocusOn(*control);
      }
      break;
    case kCommandTab:
    case kCommandUntab: {
      if (ApplicationFocus == nullptr) return;
      const TEvent arrived = e;
      ClearEvent(e);
      MoveFocus(arrived, arrived.Message.Command == kCommandTab);
      break;
    }
    default:
      break;
  }
}

TControl* TWindow::InputControlSent(const TEvent& e) {
  std::vector<TControl*> controls;
  CollectInputControls(*this, &CloseButton, controls);
  const void* sender = FromEventReference(e.Message.Info());
  for (TControl* control : controls) {
    if (control == sender) return control;
  }
  return nullptr;
}

void TWindow::MoveFocus(const TEvent& e, bool forward) {
  std::vector<TControl*> order;
  CollectInputControls(*this, &CloseButton, order);
  if (order.empty()) return;
  std::stable_sort(order.begin(), order.end(), [](const TControl* a, const TControl* b) {
    return std::pair(a->ScreenBounds.Y, a->ScreenBounds.X) <
           std::pair(b->ScreenBounds.Y, b->ScreenBounds.X);
  });
  const auto follower = std::find(order.begin(), order.end(), TabFollower);
  if (follower != order.end() && std::find(order.begin(), order.end(), TabLeader) != order.end()) {
    order.erase(follower);
    order.insert(std::find(order.begin(), order.end(), TabLeader) + 1, TabFollower);
  }
  const auto find = [&order](const void* from) {
    return std::find_if(order.begin(), order.end(),
                        [from](TControl* c) { return from != nullptr && Covers(*c, from); });
  };
  // From the control the keyboard chose, not from one the pointer happens to rest on.
  auto at = find(ApplicationFocus->KeyFocus ? ApplicationFocus->GetFocused() : nullptr);
  if (at == order.end()) at = find(FromEventReference(e.Message.Info()));
  const int count = static_cast<int>(order.size());
  const int next = at == order.end()
                       ? (forward ? 0 : count - 1)
                       : (static_cast<int>(at - order.begin()) + (forward ? 1 : count - 1)) % count;
  FocusOn(*order[static_cast<std::size_t>(next)]);
}

void TWindow::FocusOn(TControl& control) {
  if (ApplicationFocus == nullptr) return;
  TControl& target = FocusTarget(control);
  TControl* before = ApplicationFocus->GetFocused();
  ApplicationFocus->SetFocused(&target);
  ApplicationFocus->KeyFocus = true;
  BeginUpdate();
  if (before != nullptr && before != &target) before->Redraw();
  if (target.IsA("TListView")) {
    auto& list = static_cast<TListView&>(target);
    if (list.GetSelected() == nullptr) list.SelectFirst();
  }
  target.Redraw();
  EndUpdate();
  if (target.IsA("TEdit") && !static_cast<TEdit&>(target).NoEdit)
    PutCommand(kCommandEditItem, &target);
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
  // The control the keyboard chose beneath, to go back to: a drop list's pop-up or
  // the help window over a dialog leaves the dialog where the user was.
  TControl* const keyboard_focus =
      ApplicationFocus != nullptr && ApplicationFocus->KeyFocus ? ApplicationFocus->GetFocused() : nullptr;
  ReleaseFocus();
  if (InitialFocus != nullptr) PutCommand(kCommandEditItem, InitialFocus);
  EndModal = false;
  Result = 0;
  if (!StartTone.Empty()) PlayTones(StartTone);
  if (ApplicationFocus != nullptr) {
    ApplicationFocus->RunModal(*this, [this] { return !Visible || EndModal; });
    // The loop took the Quit before the window could see it.
    if (ApplicationFocus->QuitRequested) Result = kResultQuit;
  }
  if (!EndTone.Empty()) PlayTones(EndTone);
  if (ApplicationFocus != nullptr) ApplicationFocus->SetFocused(nullptr);
  if (Visible) Hide();
  ReleaseFocus();
  Visible = false;
  if (keyboard_focus != nullptr) {
    ApplicationFocus->SetFocused(keyboard_focus);
    ApplicationFocus->KeyFocus = true;
  }
  return Result;
}

}  // namespace velkore
