// TPopUp: a framed window with a shadow and no close button that closes itself on the
// first command it raises, on Escape or a press outside it, and on Quit; the command
// then goes on to the loop outside. TPopUpList: a pop-up filled by a list view, which
// closes with result 1 when an item is chosen (a click, Enter or a double click). A
// pop-up list inside a drop list also keeps the drop list's text on the selection as
// the user moves through the list.
#pragma once

#include <cstdint>
#include <functional>

#include "list_view.h"
#include "window.h"

namespace velkore {

class TPopUp : public TWindow {
 public:
  TPopUp(TControl* owner, const ShortText& name);
  ~TPopUp() override;

  ShortText ClassName(const ShortText& query) const override;
  void HandleEvent(TEvent& e) override;
};

// The modal result of a pop-up list whose item was chosen.
inline constexpr std::int16_t kResultChosen = 1;

class TPopUpList : public TPopUp {
 public:
  TPopUpList(TControl* owner, const ShortText& name);
  ~TPopUpList() override;

  ShortText ClassName(const ShortText& query) const override;
  void Done() override;
  void HandleEvent(TEvent& e) override;

  // Slots after those of TWindow, each the list's own.
  virtual TListItem* AddItem(const ShortText& name);
  virtual TListItem* GetSelected() const;
  void Clear() override;
  virtual void SetSorted(bool value);
  virtual void SelectName(const ShortText& name);

  TListView List{this, "LIST"};
  // Called as the user moves through the list: a drop list keeps its text on the
  // selection.
  std::function<void()> SelectionMoved;
};

}  // namespace velkore
