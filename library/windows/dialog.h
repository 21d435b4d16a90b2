// TDialog: a window that centres itself in its parent, starts hidden, and ends its modal
// loop with a result when one of the commands OK, Cancel, Abort or Retry reaches it (a
// button whose Command is OK ends the dialog with result 1). Answered from the keyboard
// too: Enter presses that button (the default) when it is enabled, Escape closes the
// dialog (result 0), and text typed into its fields stays only when OK closes it.
#pragma once

#include <cstdint>
#include <initializer_list>

#include "window.h"

namespace velkore {

// The modal results of the OK, Cancel, Abort and Retry commands: one bit each.
inline constexpr std::int16_t kResultOk = 1;
inline constexpr std::int16_t kResultCancel = 2;
inline constexpr std::int16_t kResultAbort = 4;
inline constexpr std::int16_t kResultRetry = 8;

class TDialog : public TWindow {
 public:
  TDialog(TControl* owner, const ShortText& name);
  ~TDialog() override;

  ShortText ClassName(const ShortText& query) const override;
  void HandleEvent(TEvent& e) override;
  void SetBounds(const TRect& rect) override;
  std::int16_t ShowModal() override;

 private:
  // Presses the enabled button whose Command is OK; false when there is none.
  bool PressDefault();
};

// Makes `lines` the help of `control`, in place of any before; or adds them after it.
void SetHelpLines(TControl& control, std::initializer_list<const char*> lines);
void AddHelpLines(TControl& control, std::initializer_list<const char*> lines);

}  // namespace velkore
