// The library's one container: a named item that is a node in its parent's list and the
// head of an ordered list of its own children.
//
// A list owns its children: clearing or destroying it destroys them (and frees those
// that are AutoDispose); Remove only unlinks. A sorted list keeps its children in name
// order (byte order, so "Z" before "a"); lookups start from a cursor, the child found
// last, so names arriving in order cost a step or two each.
#pragma once

#include <cstdint>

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
  TListItem* ParentList() const;
  void InsertBefore(TListItem* item, TListItem* before);
  void Append(TListItem* item);
};

}  // namespace velkore
