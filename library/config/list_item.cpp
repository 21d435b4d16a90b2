#include "list_item.h"

namespace velkore {

TListItem::TListItem(const ShortText& name) : TPersistent(name) {}

TListItem::~TListItem() { TearDown(); }

ShortText TListItem::ClassName(const ShortText& query) const {
  return ClassNameOf<TPersistent>(*this, "TListItem", query);
}

void TListItem::Done() {
  Clear();
  ClearData();
  TPersistent::Done();
}

TListItem* TListItem::ParentList() const {
  TObject* parent = GetParent();
  return parent != nullptr && parent->IsA("TListItem") ? static_cast<TListItem*>(parent) : nullptr;
}

void TListItem::SetName(const ShortText& name) {
  TListItem* list = ParentList();
  if (list == nullptr || !list->Sorted) {
    TPersistent::SetName(name);
    return;
  }
  // A renamed child of a sorted list moves to its new place.
  list->Remove(this);
  TPersistent::SetName(name);
  list->Add(this);
}

std::int16_t TListItem::IndexOf(const TListItem* item) const {
  std::int16_t index = 0;
  for (const TListItem* child = First; child != nullptr; child = child->Next, ++index) {
    if (child == item) return index;
  }
  return -1;
}

int TListItem::Compare(const TListItem& other) const {
  const int order = NameView().compare(other.NameView());
  return order < 0 ? -1 : order > 0 ? 1 : 0;
}

std::int16_t TListItem::Index() const {
  const TListItem* list = ParentList();
  return list == nullptr ? 0 : list->IndexOf(this);
}

void TListItem::InsertBefore(TListItem* item, TListItem* before) {
  item->Next = before;
  item->Prev = before->Prev;
  if (before->Prev != nullptr) {
    before->Prev->Next = item;
  } else {
    First = item;
  }
  before->Prev = item;
}

void TListItem::Append(TListItem* item) {
  item->Prev = Last;
  item->Next = nullptr;
  if (Last != nullptr) {
    Last->Next = item;
  } else {
    First = item;
  }
  Last = item;
}

void TListItem::Add(TListItem* item) {
  if (item == nullptr) return;
  if (TListItem* owner = item->ParentList()) owner->Remove(item);
  if (Sorted && First != nullptr) {
    if (item->Compare(*First) < 0) {
      InsertBefore(item, First);
    } else if (item->Compare(*Last) >= 0) {
      Append(item);
    } else {
      TListItem* child = First;
      while (child != nullptr && item->Compare(*child) >= 0) child = child->Next;
      if (child == nullptr) {
        // Only an inconsistent Compare gets here: give up the order rather than the item.
        Sorted = false;
        Add(item);
        return;
      }
      InsertBefore(item, child);
    }
  } else {
    Append(item);
  }
  item->SetParent(this);
  ++Count;
}

void TListItem::Remove(TListItem* item) {
  if (item == nullptr || item->GetParent() != this) return;
  if (Current == item) Current = item->Next;
  if (item->Prev != nullptr) item->Prev->Next = item->Next;
  if (item->Next != nullptr) item->Next->Prev = item->Prev;
  if (First == item) First = item->Next;
  if (Last == item) Last = item->Prev;
  item->SetParent(nullptr);
  item->Prev = item->Next = nullptr;
  --Count;
}

TListItem* TListItem::Find(const ShortText& name) {
  const std::string_view wanted = name.View();
  TListItem* found = nullptr;
  if (Sorted && Current != nullptr) {
    TListItem* child = Current;
    while (child->Prev != nullptr && child->NameView() >= wanted) child = child->Prev;
    while (child->Next != nullptr && child->NameView() < wanted) child = child->Next;
    if (child->NameView() == wanted) found = child;
  } else {
    for (TListItem* child = First; child != nullptr && found == nullptr; child = child->Next) {
      if (child->NameView() == wanted) found = child;
    }
  }
  Current = found;
  return found;
}

void TListItem::ClearData() { Data = 0; }

void TListItem::Clear() {
  for (TListItem* child = First; child != nullptr;) {
    TListItem* next = child->Next;
    Remove(child);
    if (child->GetAutoDispose()) {
      delete child;
    } else {
      child->Done();
    }
    child = next;
  }
  Current = First = Last = nullptr;
}

}  // namespace velkore
