// TWindow: a framed box with a title and a close button on its top frame line, which can
// run its own modal event loop and give back a result. While the loop runs, events reach
// only the window and its controls; the rest of the program keeps its picture.
#pragma once

#include <cstdint>

#include "static_controls.h"

namespace velkore {

// The modal result of a window closed by the program's Quit.
inline constexpr std::int16_t kResultQuit = 2;

class TWindow : public TBox {
 public:
  TWindow(TControl* owner, const ShortText& name);
  ~TWindow() override;

  ShortText ClassName(const ShortText& query) const override;
  void HandleEvent(TEvent& e) override;
  void HandleMouse(TEvent& e) override;
  void SetBounds(const TRect& rect) override;
  void Draw() override;
  void SetColor(std::uint8_t attr) override;
  void SetBackground(std::uint8_t color) override;
  void ApplyTheme(TConfigFile& file) override;

  // Slots after those of TPanel.
  virtual void SetResult(std::int16_t result);
  virtual void SetTitle(const ShortText& text);
  virtual ShortText GetTitle() const;
  virtual bool GetClosable() const;
  virtual void SetClosable(bool value);
  // Shows the window and runs its events until it is hidden, EndModal is set or the
  // program quits; hides it again and returns Result.
  virtual std::int16_t ShowModal();
  virtual std::int16_t GetResult() const;
  virtual void SetQuitOnClose(bool value);
  virtual bool GetQuitOnClose() const;

  // Gives `control` the keyboard focus: it shows as focused, a list gets a selection to
  // move, and an edit field (a drop list's own too) takes typing at once.
  void FocusOn(TControl& control);

  TButton CloseButton{this, "FRAME.BUTTON.CLOSE"};
  TLabel Title{this, "FRAME.TITLE"};
  bool Closable = true;
  bool QuitOnClose = false;
  bool EndModal = false;
  // Escape and a press outside the window close it.
  bool EscapeCloses = false;
  std::int16_t Result = -1;
  ShortText StartTone;
  ShortText EndTone;
  // Where the keyboard focus starts when the window is shown modally (reached after the
  // pointer's hover test); null leaves it to the first Tab. The control the keyboard had
  // chosen beneath comes back when the window closes (a drop list's pop-up over a dialog).
  TControl* InitialFocus = nullptr;
  // In the Tab round TabFollower comes right after TabLeader, wherever it sits (the file
  // dialogs take OK after the name field); both null for reading order alone.
  TControl* TabLeader = nullptr;
  TControl* TabFollower = nullptr;

 protected:
  // The window's colours from `attr`, its close button's and title's from the window's
  // background; what the constructor does with the creator's text attribute.
  void TakeColors(std::uint8_t attr, std::uint8_t title_foreground);
  // Hides the window for Close or Escape, asking for the program's end when it should.
  void CloseWindow();

 private:
  // The close characters on the top frame line around the button.
  void DrawCloseJoints();
  // Tab and Untab: the next or previous control that takes input, in reading order (but
  // for TabFollower), from the one the keyboard focused (or the one that sent the
  // command), round the end.
  void MoveFocus(const TEvent& e, bool forward);
  // The control that takes input here and sent `e`; null for any other sender.
  TControl* InputControlSent(const TEvent& e);
};

// `rect` moved to the middle of `parent` (of the screen without a parent).
TRect CentredIn(const TControl* parent, const TRect& rect);

}  // namespace velkore
