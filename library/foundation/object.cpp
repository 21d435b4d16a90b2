#include "object.h"

#include "accounted_heap.h"
#include "event_reference.h"
#include "exit_chain.h"

namespace velkore {

HeapAccounting Heap;

std::int32_t FreeMemoryNow() { return static_cast<std::int32_t>(machine::HeapFreeBytes()); }
std::int32_t LargestBlockNow() { return static_cast<std::int32_t>(machine::HeapLargestBlock()); }

void StartHeapAccounting() {
  Heap.StartFreeMemory = Heap.LowestFreeMemory = FreeMemoryNow();
  Heap.StartLargestBlock = Heap.LowestLargestBlock = LargestBlockNow();
}

bool MemoryAvailable(std::int32_t size) {
  const std::int32_t free = FreeMemoryNow();
  const std::int32_t largest = LargestBlockNow();
  if (free < Heap.LowestFreeMemory) Heap.LowestFreeMemory = free;
  if (largest < Heap.LowestLargestBlock) Heap.LowestLargestBlock = largest;
  return largest > size;
}

TObject::TObject(const ShortText& name) {
  MemoryAvailable(0);
  name_ = NewHeapString(name);
}

TObject::~TObject() { TearDown(); }

void TObject::TearDown() {
  if (done_) return;
  Done();
}

void TObject::Done() {
  done_ = true;
  ReleaseEventReference(this);
  MemoryAvailable(0);
  DisposeHeapString(name_);
}

void TObject::SetName(const ShortText& name) {
  if (!name_.IsNull() && HeapStringValue(name_) == name) return;
  DisposeHeapString(name_);
  name_ = NewHeapString(name);
}

ShortText TObject::ClassName(const ShortText&) const { return "TObject"; }

ShortText TObject::GetName() const { return HeapStringValue(name_); }

ShortText TObject::GetPath() const {
  if (parent_ == nullptr) return GetName();
  ShortText path = parent_->GetPath();
  path.Append('.');
  path.Append(GetName().View());
  return path;
}

void* TObject::operator new(std::size_t size) {
  void* block = machine::HeapAllocate(size);
  if (block == nullptr) Halt(kExitOutOfMemory);
  return block;
}

void TObject::operator delete(void* block) { machine::HeapFree(block); }

ShortText TPersistent::ClassName(const ShortText& query) const {
  return ClassNameOf<TObject>(*this, "TPersistent", query);
}

}  // namespace velkore
