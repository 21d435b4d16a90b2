/*
 * TPopUp is a window without frame or caption that starts hidden and closes on Escape. A command
 * it sent itself is posted again and ends its modal run, so the command reaches whoever runs after
 * it. Quit ends the run too and is posted again, so the application quits as well. TPopUpList
 * fills the window with a list view that it passes its item calls to. A chosen row ends the run
 * with kResultChosen.
 */
#include "pop_up.h"

#include "commands.h"

namespace velkore {

TPopUp::TPopUp(TControl* owner, const ShortText& name) : TWindow(owner, name) {
  Outside = true;
  Style = 0;
  CloseButton.Visible = false;
  EscapeCloses = true;
  ShowCaption = false;
  Visible = false;
}

TPopUp::~TPopUp() {
  TearDown();
}

ShortText TPopUp::ClassName(const ShortText& query) const {
  return ClassNameOf<TWindow>(*this, "TPopUp", query);
}

void TPopUp::HandleEvent(TEvent& e) {
  if (e.What == EventCommand) {
    if (e.Message.Command == kCommandQuit) {
      ClearEvent(e);
      EndModal = true;
      // Posted again with no sender, so the loop outside this modal run still receives it.
      PutCommand(kCommandQuit, nullptr);
    } else if (SentBy(e, this)) {
      // The event is put back on the queue before it is cleared, so its copy survives for after
      // the modal run.
      PutEvent(e);
      ClearEvent(e);
      EndModal = true;
    }
  }
  TWindow::HandleEvent(e);
}

TPopUpList::TPopUpList(TControl* owner, const ShortText& name) : TPopUp(owner, name) {
  List.SetAutoDispose(false);
  // The list fills the window, with its scroll bar outside the list.
  List.SetAnchors(kDockFill);
  List.ScrollOutside = true;
  List.SetDesignBounds(TRect{1, 1, 1, 1});
}

TPopUpList::~TPopUpList() {
  TearDown();
}

ShortText TPopUpList::ClassName(const ShortText& query) const {
  return ClassNameOf<TPopUp>(*this, "TPopUpList", query);
}

void TPopUpList::Done() {
  List.Done();
  TPopUp::Done();
}

void TPopUpList::HandleEvent(TEvent& e) {
  if (e.What == EventCommand && SentBy(e, &List)) {
    const std::uint16_t command = e.Message.Command;
    if (command == kCommandListView || command == kCommandListViewDouble) {
      ClearEvent(e);
      Result = kResultChosen;
      EndModal = true;
    } else if (command == kCommandListViewChange) {
      // A selection change is consumed only when a handler is set; otherwise it passes on to the
      // window.
      if (SelectionMoved) {
        SelectionMoved();
        ClearEvent(e);
      }
    }
  }
  TPopUp::HandleEvent(e);
}

TListItem* TPopUpList::AddItem(const ShortText& name) {
  return List.AddItem(name);
}
TListItem* TPopUpList::GetSelected() const {
  return List.GetSelected();
}
void TPopUpList::Clear() {
  List.Clear();
}
void TPopUpList::SetSorted(bool value) {
  List.SetSorted(value);
}
void TPopUpList::SelectName(const ShortText& name) {
  List.SelectName(name);
}

}  // namespace velkore
