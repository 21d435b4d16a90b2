#include "list_item.h"

#include <set>
#include <string_view>

namespace velkore {
namespace {

struct ByName {
  using is_transparent = void;
  static std::string_view Key(const TListItem* item) { return item->NameView(); }
  static std::string_view Key(std::string_view name) { return name; }
  template <class A, class B>
  bool operator()(const A& a, const B& b) const {
    return Key(a) < Key(b);
  }
};

}  // namespace

// The children of a sorted list in name order, equal names in list order (a new one goes
// after its equals in both). It stands only for a list whose children are in name order:
// an unsorted Add or a rename in place drops it, and a sorted list builds it afresh when
// it next adds or finds a child.
struct TListItem::NameIndex {
  std::multiset<TListItem*, ByName> children;
};

TListItem::TListItem(const ShortText& name) : TPersistent(name) {}

TListItem::~TListItem() { TearDown(); }

TListItem::NameIndex* TListItem::SortedIndex() {
  if (name_index_) return name_index_.get();
  for (const TListItem* child = First; child != nullptr && child->Next != nullptr; child = child->Next) {
    if (child->Next->NameView() < child->NameView()) return nullptr;
  }
  name_index_ = std::make_unique<NameIndex>();
  for (TListItem* child = First; child != nullptr; child = child->Next) {
    name_index_->children.emplace_hint(name_index_->children.end(), child);
  }
  return name_index_.get();
}

void TListItem::ForgetIndex() { name_index_.reset(); }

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
    // The child keeps its place, which may leave the list out of name order.
    if (list != nullptr) list->ForgetIndex();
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
  NameIndex* index = Sorted ? SortedIndex() : nullptr;
  if (index != nullptr) {
    // The first child whose name is greater, as the walk from First would find it.
    const auto place = index->children.upper_bound(item->NameView());
    if (place == index->children.end()) {
      Append(item);
    } else {
      InsertBefore(item, *place);
    }
    index->children.emplace_hint(place, item);
  } else if (Sorted && First != nullptr) {
    // Children out of name order (the list was sorted only after they came): the walk.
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
    ForgetIndex();
    Append(item);
  }
  item->SetParent(this);
  ++Count;
}

void TListItem::Remove(TListItem* item) {
  if (item == nullptr || item->GetParent() != this) return;
  if (Current == item) Current = item->Next;
  if (name_index_) {
    auto [same, end] = name_index_->children.equal_range(item->NameView());
    while (same != end && *same != item) ++same;
    if (same != end) name_index_->children.erase(same);
  }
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
  NameIndex* index = Sorted ? SortedIndex() : nullptr;
  if (index != nullptr) {
    // In a list in name order the walk from the cursor ends at the first child not
    // smaller than the name, which the index finds directly.
    const auto place = index->children.lower_bound(wanted);
    if (place != index->children.end() && (*place)->NameView() == wanted) found = *place;
  } else if (Sorted && Current != nullptr) {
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
  ForgetIndex();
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
