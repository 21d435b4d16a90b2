// TDropList: an edit field with a drop-down button beside it and a pop-up list of
// choices below, which opens on the button, on Down in the field and on a click of a
// read-only field. Choosing an item puts its name into the field and reports DropList;
// an edited text selects the item of that name and reports Edit. Designed n rows high,
// it shows one row and drops n - 1. Its field, button and pop-up list are embedded
// children; Layout places one again only when its place changed, as it runs at every
// drawing.
#pragma once

#include <cstdint>

#include "edit_field.h"
#include "pop_up.h"

namespace velkore {

class TDropList : public TControl {
 public:
  TDropList(TControl* owner, const ShortText& name);
  ~TDropList() override;

  ShortText ClassName(const ShortText& query) const override;
  void Done() override;
  void HandleEvent(TEvent& e) override;
  void SetDesignBounds(const TRect& rect) override;
  void Draw() override;

  // Slots after those of TControl.
  virtual void Layout();
  // The field takes the name of the list's selection.
  virtual void UpdateFromList();
  // Null when an item of that name is listed already.
  virtual TListItem* AddItem(const ShortText& name);
  virtual void SetSorted(bool value);
  virtual void SetText(const ShortText& text);
  virtual ShortText GetText();
  virtual void SetNoEdit(bool value);
  virtual bool GetNoEdit() const;
  void Clear() override;

  TEdit Edit{this, "EDIT"};
  TButton Button{this, "BUTTON"};
  TPopUpList Popup{this, "LIST"};
  std::uint16_t DropRows = 5;

 private:
  void OpenList();
};

}  // namespace velkore
