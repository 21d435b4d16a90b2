// The library's one container: a named item that is a node in its parent's list and the
// head of an ordered list of its own children.
//
// A list owns its children: clearing or destroying it destroys them (and frees those
// that are AutoDispose); Remove only unlinks. A sorted list keeps its children in name
// order (byte order, so "Z" before "a"; Compare gives that order). Beside a sorted list
// in order lies an index of its children by name, so Add finds a new child's place and
// Find its child in logarithmic time whatever order names arrive in; the list itself,
// its cursor and its rules stay as they are.
#pragma once

#include <cstdint>
#include <memory>

#include "object.h"

namespace velkore {

class TListItem : public TPersistent {
 public:
  explicit TListItem(const ShortText& name);
  ~TListItem() override;

  void SetName(const ShortText& name) override;
  ShortText ClassName(const ShortText& query) const override;
  void Done() override;

  // Slots 4 to 11.
  virtual std::int16_t IndexOf(const TListItem* item) const;
  virtual int Compare(const TListItem& other) const;
  virtual std::int16_t Index() const;
  virtual void Add(TListItem* item);
  virtual void Remove(TListItem* item);
  virtual TListItem* Find(const ShortText& name);
  virtual void ClearData();
  virtual void Clear();

  TListItem* Current = nullptr;
  TListItem* Next = nullptr;
  TListItem* Prev = nullptr;
  TListItem* First = nullptr;
  TListItem* Last = nullptr;
  std::uint16_t Count = 0;
  bool Sorted = false;
  // Free for the list's user; never owned or freed by the list.
  std::intptr_t Data = 0;

 private:
  struct NameIndex;

  TListItem* ParentList() const;
  NameIndex* SortedIndex();
  void ForgetIndex();
  void InsertBefore(TListItem* item, TListItem* before);
  void Append(TListItem* item);

  // Host memory beside the list, outside the machine's heap budget; null until a sorted
  // list needs it and whenever its children may be out of name order.
  std::unique_ptr<NameIndex> name_index_;
};

}  // namespace velkore
