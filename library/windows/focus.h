// TApplicationFocus: what the controls need of the application that runs them, so that
// they reach it without knowing the application itself: the focused control and whether
// the keyboard chose it, the names of commands and keys, the close buttons' texts, the
// help window and the modal event loop. TApplication provides it; the first application
// constructed registers itself as ApplicationFocus. Without one (a control used alone)
// the controls do without: no focus, no names, no help.
#pragma once

#include <cstdint>
#include <functional>

#include "short_text.h"

namespace velkore {

class TControl;

class TApplicationFocus {
 public:
  virtual ~TApplicationFocus() = default;

  // Focused, with KeyFocus cleared: the keyboard chose it when the caller says so after.
  virtual void SetFocused(TControl* control);
  virtual TControl* GetFocused() const;
  virtual ShortText CommandName(std::uint16_t code) = 0;
  virtual ShortText KeyStrokeName(std::uint16_t key, std::uint16_t shift) = 0;
  virtual std::uint16_t CommandCode(const ShortText& name) = 0;
  // The program's title, which the help window names when it has no window title.
  virtual ShortText ProgramTitle() = 0;
  // Whether there is a help window; ShowHelp shows it on `control`.
  virtual bool CanShowHelp() const = 0;
  virtual void ShowHelp(TControl* control) = 0;
  // The event loop a modal window runs (TApplication::EventLoop).
  virtual void RunModal(TControl& target, const std::function<bool()>& ended) = 0;

  TControl* Focused = nullptr;
  // The focused control was chosen with the keyboard (Tab), not by the pointer: then it
  // takes Enter and Space as a press.
  bool KeyFocus = false;
  bool QuitRequested = false;
  ShortText CloseSingle{"\xB4 \xC3"};
  ShortText CloseDouble{"\xB5 \xC6"};
  ShortText CloseButton{"\xFE"};
};

// The registered application's part the controls use, or null.
extern TApplicationFocus* ApplicationFocus;

}  // namespace velkore
