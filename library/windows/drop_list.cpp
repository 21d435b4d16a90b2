/*
 * A drop-down list made of an edit field, a button and a pop-up list, all embedded members of the
 * control. The button's DoDropList command opens the pop-up modally. A chosen item puts its name
 * in the field, and the control reports DropList. A finished edit selects the item of that name
 * and reports Edit. A design height of n rows becomes one visible row and n - 1 dropped rows, and
 * Layout rearranges the three parts on every bounds change and every drawing.
 */
#include "drop_list.h"

#include <algorithm>
#include <initializer_list>

#include "focus.h"
#include "list_view.h"

namespace velkore {

namespace {

// Layout runs at every drawing: a child is placed again only when its place changed,
// which would hide and show it.
void Place(TControl& child, int x, int y, int width, int height) {
  const TRect rect = MakeRect(x, y, width, height);
  if (!(rect == child.DesignBounds)) child.SetDesignBounds(rect);
}

}  // namespace

// The three parts are members of this object and are freed with it, so their owner must not
// dispose of them as well.
TDropList::TDropList(TControl* owner, const ShortText& name) : TControl(owner, name) {
  for (TControl* part : std::initializer_list<TControl*>{&Edit, &Button, &Popup})
    part->SetAutoDispose(false);
  Button.CaptionFromTheme = true;
  Button.Caption = " \x1F ";
  Button.Command = kCommandDoDropList;
  Popup.List.AllowNoSelection = false;
  // The field follows the pop-up's selection while it moves, not only when a choice ends the
  // pop-up.
  Popup.SelectionMoved = [this] { UpdateFromList(); };
}

TDropList::~TDropList() {
  TearDown();
}

ShortText TDropList::ClassName(const ShortText& query) const {
  return ClassNameOf<TControl>(*this, "TDropList", query);
}

// The parts are finished before the control itself.
void TDropList::Done() {
  Popup.Done();
  Button.Done();
  Edit.Done();
  TControl::Done();
}

void TDropList::Layout() {
  const int width = Width(), height = Height();
  // The button is as wide as its caption, 3 for " \x1F ". At a width of 20 the field covers
  // columns 1 to 17 and the button 18 to 20.
  const int button = Button.Caption.Length();
  Place(Edit, 1, 1, width - button, height);
  Place(Button, width - button + 1, 1, button, height);
  // The pop-up starts on the row below the field; without a shadow it is two columns narrower.
  Place(Popup, 3, 2, Popup.Shadow ? width : width - 2, DropRows);
}

void TDropList::UpdateFromList() {
  TListItem* item = Popup.GetSelected();
  // When nothing is selected and the list forbids that, the list is moved up once and read again;
  // if still nothing is selected, the field is emptied.
  if (item == nullptr && !Popup.List.AllowNoSelection) {
    Popup.List.MoveUp(true);
    item = Popup.GetSelected();
  }
  Edit.SetCaption(item != nullptr ? item->GetName() : ShortText());
  Edit.Redraw();
}

TListItem* TDropList::AddItem(const ShortText& name) {
  // Names are kept unique: a duplicate is refused rather than listed twice.
  if (Popup.List.Items.Find(name) != nullptr) return nullptr;
  return Popup.AddItem(name);
}

void TDropList::SetSorted(bool value) {
  Popup.SetSorted(value);
}

void TDropList::SetText(const ShortText& text) {
  Edit.SetCaption(text);
  Popup.SelectName(text);
}

ShortText TDropList::GetText() {
  return Edit.GetCaption();
}

void TDropList::SetNoEdit(bool value) {
  Edit.SetNoEdit(value);
}
bool TDropList::GetNoEdit() const {
  return Edit.GetNoEdit();
}

void TDropList::Clear() {
  Popup.Clear();
}

void TDropList::SetDesignBounds(const TRect& rect) {
  // A design height of 6 gives 5 dropped rows, and a height of 0 gives none. The control itself
  // keeps one row.
  DropRows = static_cast<std::uint16_t>(std::max(rect.Height - 1, 0));
  TRect one_row = rect;
  one_row.Height = 1;
  TControl::SetDesignBounds(one_row);
  Layout();
}

void TDropList::Draw() {
  Layout();
}

void TDropList::OpenList() {
  // The pop-up opens on the item matching the field's text; cancelling it leaves the field
  // unchanged and reports nothing.
  Popup.SelectName(Edit.GetCaption());
  Popup.Redraw();
  if (Popup.ShowModal() != kResultChosen) return;
  UpdateFromList();
  PutCommand(kCommandDropList, this);
}

void TDropList::HandleEvent(TEvent& e) {
  if (e.What == EventCommand) {
    const std::uint16_t command = e.Message.Command;
    const TControl* focus = ApplicationFocus != nullptr ? ApplicationFocus->GetFocused() : nullptr;
    const bool focused = focus == this || focus == &Edit;
    // Down, coming from the field or while this control or its field has focus, is posted again as
    // the button's DoDropList, so the branch below opens the list.
    if (command == kCommandDown && (SentBy(e, &Edit) || focused)) {
      ClearEvent(e);
      PutCommand(kCommandDoDropList, &Button);
    } else if (command == kCommandDoDropList && SentBy(e, &Button)) {
      ClearEvent(e);
      OpenList();
    } else if (command == kCommandEdit && SentBy(e, &Edit)) {
      ClearEvent(e);
      // A read-only field opens the list on a click instead of editing.
      if (Edit.GetNoEdit()) {
        PutCommand(kCommandDoDropList, &Button);
      } else {
        Popup.SelectName(Edit.GetCaption());
        PutCommand(kCommandEdit, this);
      }
    }
  }
  // Every event, even one cleared above, is still passed on to TControl.
  TControl::HandleEvent(e);
}

}  // namespace velkore
