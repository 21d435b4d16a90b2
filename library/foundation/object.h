// The root of the library's classes, and the heap accounting that object construction
// updates.
//
// Every object has a name, a parent and an auto-dispose flag, and answers its class
// name. Objects live on the accounted heap of the virtual PC, so what a program does
// not give back shows in the exit memory report, as it did on DOS.
//
// Teardown: `Done` releases what an object owns. The most derived destructor calls it
// once through TearDown(); an owner may call `Done` on an embedded child earlier, and
// the destructors then do nothing more. Every class, also one without a `Done` of its
// own, has such a destructor: in debug builds an object freed with delete whose own
// class did not run the teardown (or whose `Done` skipped its parent's) ends the program
// with a report, since a `Done` that never ran would otherwise leak quietly. The check
// sits in TObject's destroying operator delete, which sees the object whole; objects on
// the stack are not checked. ClassNameOf below is the one way every class answers
// ClassName.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>

#include "short_text.h"

namespace velkore {

// Heap low-water marks, in bytes (32-bit signed values, as the memory report compares
// them).
struct HeapAccounting {
  std::int32_t StartFreeMemory = 0;
  std::int32_t StartLargestBlock = 0;
  std::int32_t LowestFreeMemory = 0;
  std::int32_t LowestLargestBlock = 0;
};

extern HeapAccounting Heap;

// Records the free memory at start-up as the starting values and the low-water marks, and
// makes an allocation the host refuses end the program with exit code 8.
void StartHeapAccounting();
// Lowers the low-water marks to the current values when these are smaller; true when the
// largest free block is strictly larger than size.
bool MemoryAvailable(std::int32_t size);
std::int32_t FreeMemoryNow();
std::int32_t LargestBlockNow();

class TObject {
 public:
  explicit TObject(const ShortText& name);
  TObject(const TObject&) = delete;
  TObject& operator=(const TObject&) = delete;
  virtual ~TObject();

  // Slots 1 to 3; every descendant keeps them first.
  virtual void SetName(const ShortText& name);
  virtual ShortText ClassName(const ShortText& query) const;
  virtual void Done();

  ShortText GetName() const;
  // The name in place, for comparisons; valid until the name changes.
  std::string_view NameView() const { return HeapStringView(name_); }
  // The parent's path, ".", and this object's name; just the name without a parent.
  ShortText GetPath() const;
  ShortText GetClassName() const { return ClassName(ShortText()); }
  bool IsA(const ShortText& name) const { return ClassName(name) == name; }
  bool GetAutoDispose() const { return auto_dispose_; }
  void SetAutoDispose(bool value) { auto_dispose_ = value; }
  TObject* GetParent() const { return parent_; }
  void SetParent(TObject* parent) { parent_ = parent; }

  // Objects are allocated on the accounted heap; running out of it ends the program
  // with exit code 8.
  static void* operator new(std::size_t size);
  // Runs the destructors and gives the block back; it sees the object whole before that,
  // which the debug check of the teardown needs.
  static void operator delete(TObject* object, std::destroying_delete_t);
  static void operator delete(void* block);

 protected:
  // For destructors: runs `Done` unless it already ran.
  void TearDown();

 private:
  HeapString name_;
  TObject* parent_ = nullptr;
  bool auto_dispose_ = true;
  bool done_ = false;
};

class TPersistent : public TObject {
 public:
  using TObject::TObject;
  ~TPersistent() override;
  ShortText ClassName(const ShortText& query) const override;
};

// The class-name answer every class gives: its own name for an empty query or its own
// name, otherwise whatever its parent class answers.
template <class Parent>
ShortText ClassNameOf(const Parent& self, const char* own, const ShortText& query) {
  if (!query.Empty() && !(query == ShortText(own))) return self.Parent::ClassName(query);
  return own;
}

}  // namespace velkore
