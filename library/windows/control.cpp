/*
 * Gives every control its shared behaviour: a tree of controls that save the screen under
 * themselves when shown and put it back when hidden. They paint through a nested update bracket
 * that draws into an off-screen copy, which reaches the screen when the outermost bracket closes.
 * Each event goes to the focused control first, then down the tree, and mouse moves update which
 * control the pointer is over. Bounds are rebuilt from design bounds by anchors against the
 * parent's growth, then docked and clipped into the parent's client area. Settings files are
 * applied to the children before the control itself, each control reading keys named by its path.
 */
#include "control.h"

#include <algorithm>
#include <utility>

#include "event_reference.h"
#include "focus.h"
#include "platform_state.h"
#include "sound.h"
#include "text_screen.h"
#include "windows_memory.h"

namespace velkore {

namespace {

// The update bracket's state: the nesting depth, the text output state found when the
// outermost bracket opened, and the off-screen copy, kept between brackets.
struct UpdateBracket {
  int depth = 0;
  WindowState window;
  bool update_cursor = true;
  bool scroll_enabled = true;
  // Kept after the outermost bracket closes, so later brackets reuse it; ReleaseUpdateBuffer frees
  // it.
  std::uint8_t* copy = nullptr;
  int copy_size = 0;
};

UpdateBracket& Bracket() {
  static UpdateBracket bracket;
  return bracket;
}

// The text window over the part of `rect` (absolute cells) that lies on the screen;
// false when none does.
bool WindowOver(const TRect& rect) {
  // Cut to the screen: a rect at X -2, 10 wide, on an 80-column screen gives columns 1 to 7.
  const int x1 = std::max<int>(rect.X, 1), y1 = std::max<int>(rect.Y, 1);
  const int x2 = std::min<int>(rect.X + rect.Width - 1, ScreenColumns());
  const int y2 = std::min<int>(rect.Y + rect.Height - 1, ScreenRows());
  if (x1 > x2 || y1 > y2) return false;
  Window(x1, y1, x2, y2);
  return true;
}

void WholeScreenWindow() {
  Window(1, 1, ScreenColumns(), ScreenRows());
}

// The keystroke's match mode letter, and back.
char ModeLetter(std::uint16_t mode) {
  // Any mode other than the two shift modes writes 'A', and ParseKeyStroke reads any letter but C
  // and M as any shift.
  return mode == kHotKeySomeShift ? 'C' : mode == kHotKeyAllShift ? 'M' : 'A';
}

ShortText Hex4(std::uint16_t value) {
  return ZeroPad(HexStr(value), 4);
}

}  // namespace

bool SentBy(const TEvent& e, const void* sender) {
  return FromEventReference(e.Message.Info()) == sender;
}

int ScreenColumns() {
  // ScreenMax holds the last column in its low byte and the last row in its high byte: 184Fh gives
  // 80 columns and 25 rows.
  return (ScreenMax & 0xFF) + 1;
}
int ScreenRows() {
  return (ScreenMax >> 8) + 1;
}

ShortText KeyStrokeText(const THotKey& key) {
  // Key 011Bh with any shift is written "$011B:A+$0000", the form ParseKeyStroke reads back.
  ShortText text("$");
  AppendCapped(text, Hex4(key.Key));
  text.Append(':');
  text.Append(ModeLetter(key.Mode));
  text.Append("+$");
  AppendCapped(text, Hex4(key.Shift));
  return text;
}

THotKey ParseKeyStroke(const ShortText& text) {
  ShortText s = text;
  ShortText shift_text("$0000");
  char letter = 0;
  // The colon and mode letter are cut out and the text rejoined: "$011B:C+$0004" becomes
  // "$011B+$0004" with letter C.
  if (const int colon = PosFrom(":", s, 1); colon > 0) {
    letter = UpperCase(s.Sub(colon + 1, 1)).At(1);
    ShortText rest = s.Sub(colon + 2, ShortText::kMaxLength);
    s = s.Sub(1, colon - 1);
    AppendCapped(s, rest);
  }
  // Without "+" the shift stays "$0000", which is 0; without ":" the mode is any shift.
  if (const int plus = PosFrom("+", s, 1); plus > 0) {
    shift_text = s.Sub(plus + 1, ShortText::kMaxLength);
    s = s.Sub(1, plus - 1);
  }
  THotKey key;
  key.Key = static_cast<std::uint16_t>(StrToInt(s));
  key.Shift = static_cast<std::uint16_t>(StrToInt(shift_text));
  key.Mode = letter == 'C' ? kHotKeySomeShift : letter == 'M' ? kHotKeyAllShift : kHotKeyAnyShift;
  return key;
}

void BeginScreenUpdate() {
  UpdateBracket& b = Bracket();
  // Only the outermost bracket saves the state and switches drawing to the copy; inner ones only
  // count.
  if (b.depth++ > 0) return;
  SaveWindowState(b.window);
  b.update_cursor = std::exchange(UpdateCursor, false);
  b.scroll_enabled = std::exchange(ScrollEnabled, false);
  const int size = ScreenBytes();
  // A copy made for another screen size is freed so that one of the current size is allocated.
  if (b.copy != nullptr && b.copy_size != size) {
    FreeBlock(b.copy);
    b.copy_size = 0;
  }
  if (b.copy == nullptr) {
    b.copy = AllocateOrHalt(size);
    b.copy_size = size;
  }
  SetDrawTarget(b.copy);
  // The copy starts as the screen, so cells no one redraws come back unchanged.
  CopyFromScreen();
}

void EndScreenUpdate() {
  UpdateBracket& b = Bracket();
  // An End without a Begin is ignored, and only the outermost End shows the copy.
  if (b.depth == 0 || --b.depth > 0) return;
  RestoreWindowState(b.window);
  UpdateCursor = b.update_cursor;
  ScrollEnabled = b.scroll_enabled;
  CopyToScreen();
  SetDrawTarget(nullptr);
  if (UpdateCursor) SyncCursor();
}

int UpdateDepth() {
  return Bracket().depth;
}

void ReleaseUpdateBuffer() {
  UpdateBracket& b = Bracket();
  // Not while a bracket is open, as drawing still goes to the copy.
  if (b.depth > 0 || b.copy == nullptr) return;
  FreeBlock(b.copy);
  b.copy_size = 0;
}

TControl::TControl(TControl* owner, const ShortText& name) : TListItem(name) {
  // ParentAtDesign is the parent size that Realign measures growth against.
  if (owner != nullptr) {
    owner->Add(this);
    ParentAtDesign = owner->Bounds;
  }
  // All five state colours start from the current text attribute.
  SetColor(TextAttr);
}

TControl::~TControl() {
  TearDown();
}

ShortText TControl::ClassName(const ShortText& query) const {
  return ClassNameOf<TListItem>(*this, "TControl", query);
}

void TControl::Done() {
  if (Shown) Hide();
  if (SaveBuffer != nullptr) FreeBlock(SaveBuffer);
  SaveSize = 0;
  if (ApplicationFocus != nullptr && ApplicationFocus->GetFocused() == this)
    ApplicationFocus->SetFocused(nullptr);
  HelpLines.Done();
  TListItem::Done();
}

bool TControl::Holds(const TControl* control) const {
  // True for any descendant but not for the control itself; a null control gives false.
  for (; control != nullptr; control = control->ParentControl()) {
    if (control->GetParent() == this) return true;
  }
  return false;
}

TControl* TControl::ParentControl() const {
  TObject* parent = GetParent();
  return parent != nullptr && parent->IsA("TControl") ? static_cast<TControl*>(parent) : nullptr;
}

std::uint8_t TControl::StateColor() const {
  std::uint16_t color = Colors[kColorNormal];
  // Later states win: disabled over pressed, pressed over hover, hover over focused.
  if (IsFocused()) color = Colors[kColorFocused];
  if (Hover) color = Colors[kColorHover];
  if (Pressed) color = Colors[kColorPressed];
  if (!Enabled) color = Colors[kColorDisabled];
  return static_cast<std::uint8_t>(color);
}

void TControl::Paint(bool clear) {
  // A locked or unshown control paints nothing, its children included.
  if (Locked || !Shown) return;
  BeginUpdate();
  TextAttr = StateColor();
  if (WindowOver(ScreenBounds)) {
    if (clear && ClearFirst) ClrScr();
    Draw();
  }
  ForEachChild(*this, [clear](TControl& child) {
    if (child.IsShown()) {
      child.Paint(clear);
    } else {
      // A child not yet shown is shown, which saves what lies under it before painting it.
      child.Show();
    }
  });
  EndUpdate();
}

void TControl::HandleEvent(TEvent& e) {
  // Tone steps are taken even by a disabled or hidden control.
  if (e.What == EventSystem && e.System.Code == kToneEvent) {
    ClearEvent(e);
    ToneStep();
    return;
  }
  if (!Enabled || !Shown) return;
  if (e.What == EventKey) {
    // Only the shift bits the hot key names count: with Shift 0003h, some-shift mode matches when
    // either is down, all-shift only when both are, any other mode ignores shift; extra shift keys
    // held do not stop a match.
    const std::uint16_t down = e.Keyboard.Shift & HotKey.Shift;
    const bool shift_matches = HotKey.Mode == kHotKeySomeShift  ? down != 0
                               : HotKey.Mode == kHotKeyAllShift ? down == HotKey.Shift
                                                                : true;
    if (shift_matches && e.Keyboard.Key == HotKey.Key) {
      ClearEvent(e);
      Trigger();
    }
  } else if (e.What == EventCommand) {
    if (TriggerCommand != 0 && e.Message.Command == TriggerCommand) {
      ClearEvent(e);
      Trigger();
    }
  }
}

void TControl::HandleMouse(TEvent& e) {
  if (!Enabled || !Shown || !Hover) return;
  // Needs Hover, which DispatchEvent keeps: a press marks the control pressed, and only a release
  // while still pressed triggers it; both are consumed either way.
  if (e.What & EventMouseDown) {
    if (!Pressed) {
      Pressed = true;
      if (Colors[kColorPressed] != Colors[kColorHover]) Redraw();
    }
    ClearEvent(e);
  } else if (e.What & EventMouseUp) {
    if (Pressed) {
      Pressed = false;
      if (Colors[kColorPressed] != Colors[kColorHover]) Redraw();
      Trigger();
    }
    ClearEvent(e);
  }
}

bool TControl::Contains(int x, int y) const {
  return x >= ScreenBounds.X && x < ScreenBounds.X + ScreenBounds.Width && y >= ScreenBounds.Y &&
         y < ScreenBounds.Y + ScreenBounds.Height;
}

void TControl::BeginUpdate() {
  BeginScreenUpdate();
}
void TControl::EndUpdate() {
  EndScreenUpdate();
}

void TControl::Realign() {
  // Starts from the design bounds each time, so repeated realigns do not add up.
  TRect r = DesignBounds;
  if (const TControl* parent = ParentControl(); parent != nullptr && (Anchors & 0x000F) != 0) {
    // Growth since design: a parent designed 40 wide and now 60 gives dw 20, widening a control
    // anchored left and right by 20 or moving one anchored right only by 20.
    const int dw = parent->Width() - ParentAtDesign.Width;
    const int dh = parent->Height() - ParentAtDesign.Height;
    const bool left = Anchors & kAnchorLeft, right = Anchors & kAnchorRight;
    const bool top = Anchors & kAnchorTop, bottom = Anchors & kAnchorBottom;
    // A control docked at the far edge and anchored to the near one moves with the far
    // edge too: the dock decides its place, the anchor only that it follows.
    if (left && right) {
      r.Width = static_cast<std::int16_t>(r.Width + dw);
    } else if (right || (left && (Anchors & kDockRight))) {
      r.X = static_cast<std::int16_t>(r.X + dw);
    }
    if (top && bottom) {
      r.Height = static_cast<std::int16_t>(r.Height + dh);
    } else if (bottom || (top && (Anchors & kDockBottom))) {
      r.Y = static_cast<std::int16_t>(r.Y + dh);
    }
  }
  SetBounds(r);
}

void TControl::ClipToParent(TRect& rect) {
  TRect c;
  GetClientRect(c);
  const std::uint16_t dock = Anchors & kDockFill;
  if (dock == kDockFill) {
    rect = c;
  } else if (dock != 0) {
    if ((dock & (kDockLeft | kDockRight)) == (kDockLeft | kDockRight)) {
      rect.X = 1;
      rect.Width = c.Width;
    } else if (dock & kDockLeft) {
      rect.X = 1;
    } else if (dock & kDockRight) {
      // Docked right in a client area 40 wide, a control 10 wide gets X 31 and ends at column 40.
      rect.X = static_cast<std::int16_t>(c.Width - rect.Width + 1);
    }
    if ((dock & (kDockTop | kDockBottom)) == (kDockTop | kDockBottom)) {
      rect.Y = 1;
      rect.Height = c.Height;
    } else if (dock & kDockTop) {
      rect.Y = 1;
    } else if (dock & kDockBottom) {
      rect.Y = static_cast<std::int16_t>(c.Height - rect.Height + 1);
    }
  }
  // An Outside control keeps its rect; others are cut to the client area, width and height never
  // below 0.
  if (Outside) return;
  rect.X = std::max(rect.X, c.X);
  rect.Y = std::max(rect.Y, c.Y);
  if (rect.X + rect.Width > c.X + c.Width)
    rect.Width = static_cast<std::int16_t>(c.X + c.Width - rect.X);
  if (rect.Y + rect.Height > c.Y + c.Height)
    rect.Height = static_cast<std::int16_t>(c.Y + c.Height - rect.Y);
  rect.Width = std::max<std::int16_t>(rect.Width, 0);
  rect.Height = std::max<std::int16_t>(rect.Height, 0);
}

void TControl::GetClientRect(TRect& rect) {
  const TControl* parent = ParentControl();
  // Inside a parent the client area starts at 1,1 and is the parent's size less its margins.
  if (parent != nullptr && !Outside) {
    const TMargins& m = parent->Margins;
    rect = TRect{1, 1, static_cast<std::int16_t>(parent->Width() - m.Left - m.Right),
                 static_cast<std::int16_t>(parent->Height() - m.Top - m.Bottom)};
    return;
  }
  const std::int16_t origin = parent != nullptr ? 0 : 1;
  rect = TRect{origin, origin, static_cast<std::int16_t>(ScreenColumns()),
               static_cast<std::int16_t>(ScreenRows())};
}

void TControl::MakeAbsolute(std::int16_t& x, std::int16_t& y) {
  const TControl* parent = ParentControl();
  if (parent == nullptr) return;
  // A child at x 1 in a parent at screen column 10 with left margin 1 lands at column 11.
  x = static_cast<std::int16_t>(x + parent->ScreenBounds.X + parent->Margins.Left - 1);
  y = static_cast<std::int16_t>(y + parent->ScreenBounds.Y + parent->Margins.Top - 1);
}

void TControl::Activate() {
  // Command, when set, overrides the class's; the control goes as the command's sender, which
  // SentBy compares.
  const std::uint16_t command = Command != 0 ? Command : ClassCommand;
  if (command != 0) PutCommand(command, this);
}

void TControl::ReleaseFocus() {
  if (ApplicationFocus != nullptr) ApplicationFocus->SetFocused(nullptr);
  int column = 0, row = 0, buttons = 0;
  MouseState(column, row, buttons);
  // A made-up move at the pointer's place lets the next dispatch work out hover and focus afresh.
  TEvent e;
  e.What = EventMouseMove;
  e.Mouse = TMouseEventData{static_cast<std::uint8_t>(buttons), 0,
                            static_cast<std::uint8_t>(column), static_cast<std::uint8_t>(row), 0};
  PutEvent(e);
}

void TControl::Trigger() {
  Activate();
}

TControl* TControl::OfferToFocused(TControl& focused, TEvent& e) {
  focused.HandleEvent(e);
  if (e.What == EventNone) return &focused;
  // A command without sender (a key's or a wheel notch's) is meant for what lies under
  // the pointer: the controls around the focused one (a view around its scroll bar) get
  // it before the first control of the tree that would take it.
  if (e.What != EventCommand || e.Message.Info() != 0) return nullptr;
  for (TControl* outer = focused.ParentControl(); outer != nullptr && outer != this && Holds(outer);
       outer = outer->ParentControl()) {
    outer->HandleEvent(e);
    if (e.What == EventNone) return outer;
  }
  return nullptr;
}

TControl* TControl::DispatchEvent(TEvent& e) {
  TControl* r = nullptr;
  // Events with any bit of the high byte go to the focused control first; when a control other
  // than this one takes it, this control is redrawn.
  if (ApplicationFocus != nullptr && (e.What & 0xFF00) != 0) {
    if (TControl* focused = ApplicationFocus->GetFocused(); focused != nullptr) {
      r = OfferToFocused(*focused, e);
      if (r != nullptr && r != this) Redraw();
    }
  }
  if (!Visible || !Shown) return r;
  // Children are offered the event in list order until one takes it.
  for (TListItem* item = First; item != nullptr && r == nullptr; item = item->Next) {
    if (item->IsA("TControl")) r = static_cast<TControl*>(item)->DispatchEvent(e);
  }
  if (e.What & EventMouseMove) {
    // The pointer is over this control only if no child took the move.
    const bool h = Contains(e.Mouse.Column, e.Mouse.Row) && r == nullptr && Shown;
    if (h != Hover) {
      if (ApplicationFocus != nullptr) {
        // Children see the move first, so a child the pointer entered at the same time
        // already holds the focus: the innermost control under the pointer keeps it.
        TControl* focus = this;
        if (!h) {
          focus = ParentControl();
          while (focus != nullptr && !focus->Hover) focus = focus->ParentControl();
        }
        if (!h || !Holds(ApplicationFocus->GetFocused())) ApplicationFocus->SetFocused(focus);
      }
      Hover = h;
      // Leaving the control cancels a press, so a release outside does not trigger it.
      if (Pressed) Pressed = h;
      if (Colors[kColorHover] != Colors[kColorNormal]) Redraw();
    }
  }
  // Mouse events go to HandleMouse, others within mask FF10h to HandleEvent, only when nothing
  // took them yet; taking one returns this.
  if ((e.What & EventMouse) != 0) {
    if (r == nullptr) {
      HandleMouse(e);
      if (e.What == EventNone) r = this;
    }
  } else if ((e.What & 0xFF10) != 0 && r == nullptr) {
    HandleEvent(e);
    if (e.What == EventNone) r = this;
  }
  return r;
}

void TControl::SetOutside(bool value) {
  if (Outside == value) return;
  Outside = value;
  Redraw();
}
bool TControl::GetOutside() const {
  return Outside;
}

void TControl::SetBounds(const TRect& rect) {
  BeginUpdate();
  const bool was_shown = Shown;
  // Hidden first so the old area is restored, then shown at the new place after the children
  // realign to the new size.
  if (was_shown) Hide();
  TRect placed = rect;
  ClipToParent(placed);
  Bounds = placed;
  ScreenBounds = placed;
  MakeAbsolute(ScreenBounds.X, ScreenBounds.Y);
  ForEachChild(*this, [](TControl& child) { child.Realign(); });
  if (was_shown) Show();
  EndUpdate();
}

void TControl::BeforeShow() {}
void TControl::AfterHide() {}

void TControl::AdjustSize() {
  if (AutoSize) Redraw();
}

void TControl::Lock() {
  Locked = true;
}

void TControl::Unlock() {
  if (!Locked) return;
  Locked = false;
  // Changes made while locked were not painted, so the control is realigned and redrawn.
  Realign();
  Redraw();
}

bool TControl::GetVisible() const {
  return Visible;
}
void TControl::SetVisible(bool value) {
  if (Visible == value) return;
  Visible = value;
  Redraw();
}

bool TControl::IsFocused() const {
  return ApplicationFocus != nullptr && ApplicationFocus->GetFocused() == this;
}

bool TControl::GetEnabled() const {
  return Enabled;
}
void TControl::SetEnabled(bool value) {
  if (Enabled == value) return;
  Enabled = value;
  Redraw();
}

bool TControl::GetAutoSize() const {
  return AutoSize;
}
void TControl::SetAutoSize(bool value) {
  AutoSize = value;
  Redraw();
}

void TControl::SetDesignBounds(const TRect& rect) {
  BeginUpdate();
  DesignBounds = rect;
  if (const TControl* parent = ParentControl()) ParentAtDesign = parent->Bounds;
  SetBounds(DesignBounds);
  EndUpdate();
}

void TControl::GetBounds(TRect& rect) const {
  rect = Bounds;
}
void TControl::SetMargins(const TMargins& margins) {
  Margins = margins;
}
void TControl::GetMargins(TMargins& margins) const {
  margins = Margins;
}

void TControl::MoveTo(int x, int y) {
  SetBounds(TRect{static_cast<std::int16_t>(x), static_cast<std::int16_t>(y), Bounds.Width,
                  Bounds.Height});
}

void TControl::SaveUnder() {
  const int x2 = ScreenBounds.X + ScreenBounds.Width - 1;
  const int y2 = ScreenBounds.Y + ScreenBounds.Height - 1;
  const int size = RectBytes(ScreenBounds.X, ScreenBounds.Y, x2, y2);
  SaveBuffer = AllocateOrHalt(size);
  SaveSize = static_cast<std::uint16_t>(size);
  // The whole-screen window lets the absolute bounds address the screen directly.
  WholeScreenWindow();
  SaveRect(ScreenBounds.X, ScreenBounds.Y, x2, y2, SaveBuffer);
}

void TControl::RestoreUnder() {
  WholeScreenWindow();
  RestoreRect(ScreenBounds.X, ScreenBounds.Y, SaveBuffer);
  FreeBlock(SaveBuffer);
  SaveSize = 0;
}

void TControl::Show() {
  // Nothing is shown while not Visible, with no size, or starting off the screen's top or left
  // edge.
  if (Shown || !Visible || ScreenBounds.X < 1 || ScreenBounds.Y < 1 || ScreenBounds.Width < 1 ||
      ScreenBounds.Height < 1)
    return;
  BeforeShow();
  BeginUpdate();
  // The screen under it is saved and Shown set before painting, as Paint skips unshown controls.
  if (SaveBuffer == nullptr) {
    SaveUnder();
    Shown = true;
    Paint(true);
  }
  EndUpdate();
}

void TControl::Hide() {
  if (!Shown) return;
  BeginUpdate();
  // Children first: each puts back the parent's cells it covered, and the parent's buffer,
  // restored last, puts back what lay under them all.
  ForEachChild(*this, [](TControl& child) { child.Hide(); });
  if (SaveBuffer != nullptr) {
    RestoreUnder();
    Shown = false;
  }
  EndUpdate();
  AfterHide();
}

void TControl::Draw() {}
void TControl::Redraw() {
  Paint(true);
}
void TControl::Update() {
  Paint(false);
}

void TControl::SetAnchors(std::uint16_t anchors) {
  Anchors = anchors;
}
std::uint16_t TControl::GetAnchors() const {
  return Anchors;
}

void TControl::SetColor(std::uint8_t attr) {
  Colors[kColorNormal] = attr;
  // Disabled drops the bright and blink bits (1Fh gives 17h); pressed adds bright text (17h gives
  // 1Fh).
  Colors[kColorDisabled] = attr & 0x77;
  Colors[kColorHover] = attr;
  Colors[kColorPressed] = attr | 0x08;
  Colors[kColorFocused] = attr;
}

void TControl::SetForeground(std::uint8_t color) {
  // Keeps the background half and resets every state colour from the result.
  SetColor(static_cast<std::uint8_t>((Colors[kColorNormal] & 0xF0) | (color & 0x0F)));
}

void TControl::SetBackground(std::uint8_t color) {
  SetColor(static_cast<std::uint8_t>(color * 16 + (Colors[kColorNormal] & 0x0F)));
}

void TControl::SetCommand(std::uint16_t command) {
  Command = command;
}
std::uint16_t TControl::GetCommand() const {
  return Command;
}
void TControl::SetTriggerCommand(std::uint16_t command) {
  TriggerCommand = command;
}
std::uint16_t TControl::GetTriggerCommand() const {
  return TriggerCommand;
}
THotKey TControl::GetHotKey() const {
  return HotKey;
}
void TControl::SetHotKey(std::uint16_t key, std::uint16_t shift, std::uint16_t mode) {
  HotKey = THotKey{key, shift, mode};
}

void TControl::ReadBool(TConfigFile& file, const ShortText& key, bool& value) {
  // The current value is the default when the key is missing.
  value = StrToBool(file.GetValue(key, BoolStr(value)));
}

void TControl::ApplyConfig(TConfigFile& file) {
  file.OpenSection(GetPath());
}

void TControl::ApplyLanguage(TConfigFile& file) {
  // Children first; leaves STRINGS open afterwards.
  ForEachChild(*this, [&file](TControl& child) { child.ApplyLanguage(file); });
  file.OpenSection("HELP");
  // The HELP key named by the control's path replaces the help text, one line per item under it.
  if (const TListItem* key = file.FindKey(GetPath())) {
    ClearHelp();
    for (const TListItem* line = key->First; line != nullptr; line = line->Next)
      AddHelp(line->GetName());
  }
  file.OpenSection("STRINGS");
}

void TControl::ApplyTheme(TConfigFile& file) {
  // Children are themed first; every key below defaults to the current value.
  ForEachChild(*this, [&file](TControl& child) { child.ApplyTheme(file); });
  file.OpenSection(GetPath());
  ReadBool(file, "AUTOSIZE", AutoSize);
  TRect design = DesignBounds;
  std::int16_t rect[4] = {design.X, design.Y, design.Width, design.Height};
  file.GetIntegers("BOUNDS", rect, 4);
  design = TRect{rect[0], rect[1], rect[2], rect[3]};
  std::int16_t margins[4] = {Margins.Left, Margins.Top, Margins.Right, Margins.Bottom};
  file.GetIntegers("MARGINS", margins, 4);
  Margins = TMargins{margins[0], margins[1], margins[2], margins[3]};
  std::int16_t colors[5];
  std::copy(std::begin(Colors), std::end(Colors), colors);
  file.GetIntegers("COLORS", colors, 5);
  std::copy(std::begin(colors), std::end(colors), Colors);
  ShortText informational = GetClassName();
  informational.Append(" (Informational only)");
  file.GetValue("CLASS", informational);
  std::int16_t anchors = static_cast<std::int16_t>(Anchors);
  file.GetIntegers("ANCHORS", &anchors, 1);
  Anchors = static_cast<std::uint16_t>(anchors);
  ReadBool(file, "OUTSIDE", Outside);
  ReadBool(file, "ENABLED", Enabled);
  if (HasAlign) {
    // ALIGN packs AlignY in the high byte and AlignX in the low: AlignX 2 with AlignY 1 is 258.
    std::int16_t align = static_cast<std::int16_t>(AlignY << 8 | AlignX);
    file.GetIntegers("ALIGN", &align, 1);
    AlignX = static_cast<std::uint8_t>(align);
    AlignY = static_cast<std::uint8_t>(align >> 8);
  }
  ReadBool(file, "VISIBLE", Visible);
  // Bounds go last and only when changed, since SetDesignBounds re-records the parent's size and
  // lays the control out again.
  if (!(design == DesignBounds)) SetDesignBounds(design);
}

void TControl::ApplyKeyMap(TConfigFile& file) {
  ForEachChild(*this, [&file](TControl& child) { child.ApplyKeyMap(file); });
  // Names need the application; without it the control keeps its own command and hot key.
  if (ApplicationFocus == nullptr) return;
  const ShortText path = GetPath();
  file.OpenSection("EVENTS");
  Command =
      ApplicationFocus->CommandCode(file.GetValue(path, ApplicationFocus->CommandName(Command)));
  file.OpenSection("KEYSTROKES");
  HotKey = ParseKeyStroke(file.GetValue(path, KeyStrokeText(HotKey)));
}

bool TControl::IsShown() const {
  return Shown;
}

void TControl::ClearHelp() {
  HelpLines.Clear();
}

void TControl::SetHelp(const ShortText& line) {
  ClearHelp();
  AddHelp(line);
}

void TControl::AddHelp(const ShortText& line) {
  auto* item = new TListItem(line);
  HelpLines.Add(item);
}

void TControl::GetFocusCell(int& x, int& y) const {
  x = ScreenBounds.X;
  y = ScreenBounds.Y;
}

ShortText TControl::GetHelp() const {
  // Only the first help line, empty when there is none.
  return HelpLines.First == nullptr ? ShortText() : HelpLines.First->GetName();
}

}  // namespace velkore
