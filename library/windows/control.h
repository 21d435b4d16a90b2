// TControl: the base of everything the windowed application shows. Every control is a
// list item, so the controls of a program form one tree: the application at the root,
// its windows and their controls below. The tree gives the drawing order, the routing
// order of events, the dotted name path that selects a control's sections in the
// settings files, and the ownership (destroying a control destroys its children).
//
// Geometry is in text cells, 1-based. DesignBounds is what the program or the theme
// asks for, relative to the parent's client area (the parent's rectangle inside its
// margins); Bounds is what remains after docking and clipping; ScreenBounds is Bounds
// in absolute screen cells. Realign moves and stretches a control by its anchors and the
// parent's size change since DesignBounds was set; ClipToParent docks and clips. Painting
// and saving clip to the screen, so a control partly off it (Outside) draws only its
// visible cells. A shown control keeps the cells that were under it (the platform's saved
// area) and puts them back when it is hidden, children first, so hiding never repaints
// what lies beneath. Child controls embedded in their parent's object set AutoDispose
// false.
//
// Routing: the focused control takes command and system events first; then children
// before their parent, earliest first; the first to clear the event ends it. On a pointer
// move the innermost control under the pointer becomes focused (children see the move
// first, so a parent entered at the same time leaves the focus with the child that took
// it). A control's teardown takes the application's focus from it, so no event is routed
// to a freed control.
//
// Every window works without a mouse, also on a terminal that reports none: Tab and Untab
// move the focus through the controls below the window that take input (window.h), a
// keyboard-focused button takes Enter and Space as a press, a check box Space, and the
// event loop puts the text cursor on the focused control's GetFocusCell, since a
// terminal without colours shows no focused colour.
#pragma once

#include <cstdint>

#include "config_file.h"
#include "events.h"
#include "list_item.h"

namespace velkore {

struct TRect {
  std::int16_t X = 0, Y = 0, Width = 0, Height = 0;
  bool operator==(const TRect&) const = default;
};

// A rectangle from values worked out in int, as layout arithmetic gives them.
inline TRect MakeRect(int x, int y, int width, int height) {
  return TRect{static_cast<std::int16_t>(x), static_cast<std::int16_t>(y),
               static_cast<std::int16_t>(width), static_cast<std::int16_t>(height)};
}

// Anchors: the parent edges a control keeps its distance to, and docking.
inline constexpr std::uint16_t kAnchorLeft = 0x0001;
inline constexpr std::uint16_t kAnchorRight = 0x0002;
inline constexpr std::uint16_t kAnchorTop = 0x0004;
inline constexpr std::uint16_t kAnchorBottom = 0x0008;
inline constexpr std::uint16_t kDockLeft = 0x0100;
inline constexpr std::uint16_t kDockRight = 0x0200;
inline constexpr std::uint16_t kDockTop = 0x0400;
inline constexpr std::uint16_t kDockBottom = 0x0800;
inline constexpr std::uint16_t kDockFill = 0x0F00;

// The colour states, in the order of the COLORS key.
enum ColorState { kColorNormal, kColorDisabled, kColorHover, kColorPressed, kColorFocused };

// Hot key match modes: the shift state ignored, any bit of the mask down, all of them.
inline constexpr std::uint16_t kHotKeyAnyShift = 0;
inline constexpr std::uint16_t kHotKeySomeShift = 1;
inline constexpr std::uint16_t kHotKeyAllShift = 2;

struct THotKey {
  std::uint16_t Key = 0;
  std::uint16_t Shift = 0;
  std::uint16_t Mode = kHotKeySomeShift;
};

struct TMargins {
  std::int16_t Left = 0, Top = 0, Right = 0, Bottom = 0;
};

// "$0071:M+$0008": key, match mode letter (A any, C contains, M equals), shift mask.
ShortText KeyStrokeText(const THotKey& key);
// The text back into a keystroke; a missing mode letter or one not C or M is mode 0.
THotKey ParseKeyStroke(const ShortText& text);

// Whether the command event `e` names `sender` as the control that sent it.
bool SentBy(const TEvent& e, const void* sender);

// The screen's size in cells.
int ScreenColumns();
int ScreenRows();

// The update bracket, one nesting count for the whole program: between the outermost
// BeginUpdate and EndUpdate every cell is drawn into an off-screen copy of the screen,
// which reaches the screen in one move at the end, so no half-drawn state is ever seen.
void BeginScreenUpdate();
void EndScreenUpdate();
int UpdateDepth();
// Frees the off-screen copy (the exit memory report would count it).
void ReleaseUpdateBuffer();

class TControl : public TListItem {
 public:
  TControl(TControl* owner, const ShortText& name);
  ~TControl() override;

  ShortText ClassName(const ShortText& query) const override;
  void Done() override;

  // Slots after those of TListItem.
  virtual void Paint(bool clear);
  virtual void HandleEvent(TEvent& e);
  virtual void HandleMouse(TEvent& e);
  virtual bool Contains(int x, int y) const;
  virtual void BeginUpdate();
  virtual void EndUpdate();
  virtual void Realign();
  virtual void ClipToParent(TRect& rect);
  virtual void GetClientRect(TRect& rect);
  virtual void MakeAbsolute(std::int16_t& x, std::int16_t& y);
  virtual void Activate();
  virtual void ReleaseFocus();
  virtual void Trigger();
  virtual TControl* DispatchEvent(TEvent& e);
  virtual void SetOutside(bool value);
  virtual bool GetOutside() const;
  virtual void SetBounds(const TRect& rect);
  virtual void BeforeShow();
  virtual void AfterHide();
  virtual void AdjustSize();
  virtual void Lock();
  virtual void Unlock();
  virtual bool GetVisible() const;
  virtual void SetVisible(bool value);
  virtual bool IsFocused() const;
  virtual bool GetEnabled() const;
  virtual void SetEnabled(bool value);
  virtual bool GetAutoSize() const;
  virtual void SetAutoSize(bool value);
  virtual void SetDesignBounds(const TRect& rect);
  virtual void GetBounds(TRect& rect) const;
  virtual void SetMargins(const TMargins& margins);
  virtual void GetMargins(TMargins& margins) const;
  virtual void MoveTo(int x, int y);
  virtual void Show();
  virtual void Hide();
  virtual void Draw();
  virtual void Redraw();
  virtual void Update();
  virtual void SetAnchors(std::uint16_t anchors);
  virtual std::uint16_t GetAnchors() const;
  virtual void SetColor(std::uint8_t attr);
  virtual void SetForeground(std::uint8_t color);
  virtual void SetBackground(std::uint8_t color);
  virtual void SetCommand(std::uint16_t command);
  virtual std::uint16_t GetCommand() const;
  virtual void SetTriggerCommand(std::uint16_t command);
  virtual std::uint16_t GetTriggerCommand() const;
  virtual THotKey GetHotKey() const;
  virtual void SetHotKey(std::uint16_t key, std::uint16_t shift, std::uint16_t mode);
  virtual void ApplyConfig(TConfigFile& file);
  virtual void ApplyLanguage(TConfigFile& file);
  virtual void ApplyTheme(TConfigFile& file);
  virtual void ApplyKeyMap(TConfigFile& file);
  virtual bool IsShown() const;
  virtual void ClearHelp();
  virtual void SetHelp(const ShortText& line);
  virtual void AddHelp(const ShortText& line);
  virtual ShortText GetHelp() const;
  // The cell the text cursor marks while the keyboard has given this control the focus.
  // Added for the host's terminals without colours (a vt100), where no attribute shows
  // the focus apart: the cursor does, on every front-end. The control's first cell here.
  virtual void GetFocusCell(int& x, int& y) const;

  int Width() const { return Bounds.Width; }
  int Height() const { return Bounds.Height; }
  int Top() const { return Bounds.Y; }
  // The parent as a control; null at the root.
  TControl* ParentControl() const;
  // Whether `control` lies below this one in the tree.
  bool Holds(const TControl* control) const;

  std::uint8_t* SaveBuffer = nullptr;
  std::uint16_t SaveSize = 0;
  TRect ScreenBounds;
  TRect ParentAtDesign;
  bool HasAlign = false;
  bool Outside = false;
  TRect Bounds;
  TRect DesignBounds;
  TMargins Margins;
  std::uint16_t Colors[5] = {};
  std::uint16_t Anchors = kAnchorLeft | kAnchorTop;
  std::uint8_t AlignX = 1, AlignY = 1;
  bool Shown = false;
  bool Visible = true;
  bool Hover = false;
  bool Pressed = false;
  bool Enabled = true;
  THotKey HotKey;
  std::uint16_t ClassCommand = 0;
  std::uint16_t Command = 0;
  std::uint16_t TriggerCommand = 0;
  bool ClearFirst = true;
  bool AutoSize = false;
  bool Locked = false;
  TListItem HelpLines{"HELP"};

 protected:
  // The attribute of the state the control is in; disabled wins over pressed, pressed
  // over hover, hover over focused.
  std::uint8_t StateColor() const;
  // Reads a boolean key of the open section, keeping `value` when it is missing.
  static void ReadBool(TConfigFile& file, const ShortText& key, bool& value);

 private:
  void SaveUnder();
  void RestoreUnder();
  // The focused control's turn at an event that reaches this one, then (for a command
  // without sender) its enclosing controls' below this one; the control that took it.
  TControl* OfferToFocused(TControl& focused, TEvent& e);
};

// Each child control of `parent` in list order.
template <class F>
void ForEachChild(const TListItem& parent, F&& f) {
  for (TListItem* item = parent.First; item != nullptr; item = item->Next) {
    if (item->IsA("TControl")) f(*static_cast<TControl*>(item));
  }
}

}  // namespace velkore
