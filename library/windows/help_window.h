// THelp: the help window every application carries. It shows the help lines of a control
// and of all its shown descendants: each line formatted with the control's facts (name,
// class, commands, hot key, caption), lines joined into paragraphs (an empty help line
// ends one), paragraphs word-wrapped to the text's width, and one empty line between the
// entries of successive controls. Paragraphs are joined in host memory, so words past
// 255 characters wrap without loss; the text goes into the embedded, unsorted text view
// "TEXT", which scrolls it.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "format_text.h"
#include "text_view.h"
#include "window.h"

namespace velkore {

// The six facts a help line may show, its format's arguments 0 to 5: name, class,
// command, trigger command, hot key and caption (the proper-cased name for a control
// without one).
std::array<FormatArg, 6> HelpFacts(TControl& control);

class THelp : public TWindow {
 public:
  THelp(TControl* owner, const ShortText& name);
  ~THelp() override;

  ShortText ClassName(const ShortText& query) const override;
  void SetBounds(const TRect& rect) override;

  // Slots after those of TWindow.
  // Shows the help of `control` and its shown descendants modally; of the whole
  // program for null or the help window itself.
  virtual void ShowHelp(TControl* control);
  // Fills the text for the current help target.
  virtual void BuildText();

  // Consecutive empty lines while the text is built, so at most one separates entries.
  std::uint16_t EmptyLines = 0;
  TTextView Text{this, "TEXT"};

 private:
  void AppendHelp(TControl& control);
  // The control's own lines: formatted, joined into paragraphs and wrapped.
  void AppendOwnHelp(TControl& control);
  // Adds an empty line unless one already ends the text.
  void AddEmptyLine();
  // Adds the lines of `paragraph` that are longer than the text is wide, leaving the
  // rest in it.
  void WrapParagraph(std::string& paragraph);
};

// The control whose help is shown; null while no help is.
extern TControl* HelpTarget;

}  // namespace velkore
