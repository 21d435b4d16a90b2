// TMessageBox: a dialog that shows lines of text, each written on its own row of the
// client area after two spaces, and formatted with the box's arguments when it has any
// (so "0[Z3]; %0 files copied" shows a count the program fills in).
#pragma once

#include <cstdint>
#include <span>

#include "dialog.h"
#include "format_text.h"

namespace velkore {

class TMessageBox : public TDialog {
 public:
  TMessageBox(TControl* owner, const ShortText& name);
  ~TMessageBox() override;

  ShortText ClassName(const ShortText& query) const override;
  void Done() override;
  void Draw() override;
  // A box of lines has no button to press: Enter acknowledges it as Escape does, when
  // Escape closes it.
  void HandleEvent(TEvent& e) override;
  void ApplyLanguage(TConfigFile& file) override;
  void ApplyTheme(TConfigFile& file) override;

  // Slots after those of TWindow.
  virtual void SetMessage(const ShortText& text);
  // Appends the text's lines (split at each carriage return); an empty text adds none.
  virtual void AddMessage(const ShortText& text);
  virtual void SetArguments(std::span<const FormatArg> arguments);

  // The lines as children, in order; null until a line is added.
  TListItem* Lines = nullptr;
  std::uint16_t MessageColor = 0;
  // A copy of the arguments on the accounted heap, or null.
  FormatArg* Arguments = nullptr;
  std::uint8_t ArgumentCount = 0;

 private:
  void FreeArguments();
  void FreeLines();
};

// Tells in a red box that a command failed and why. The box is made under `owner` on the
// first failure, kept in `box` and shown modally each time; Escape or Enter closes it.
void ShowFailure(TControl* owner, TMessageBox*& box, const ShortText& name, const ShortText& title,
                 const ShortText& text);

}  // namespace velkore
