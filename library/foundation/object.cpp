#include "object.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <typeinfo>

#include "accounted_heap.h"
#include "event_reference.h"
#include "exit_chain.h"
#include "machine.h"

namespace velkore {

HeapAccounting Heap;

namespace {

#ifdef NDEBUG
constexpr bool kCheckTeardown = false;
#else
constexpr bool kCheckTeardown = true;
#endif

// The debug check of the teardown. An object freed with delete is noted with the class
// it is freed as; its TObject::Done (the end of every Done) notes the class the object
// had when the teardown ran, which is the class whose destructor called TearDown().
// Frees nest (an owner's Done frees its children), so the notes form a stack.
struct FreeNote {
  const TObject* object;
  const std::type_info* freed_as;
  const std::type_info* torn_down_as;
  FreeNote* outer;
};
FreeNote* g_freeing = nullptr;

void NoteTeardown(const TObject& object) {
  for (FreeNote* note = g_freeing; note != nullptr; note = note->outer) {
    if (note->object == &object) {
      note->torn_down_as = &typeid(object);
      return;
    }
  }
}

// `done` says whether the object was torn down while whole (by an owner's Done), before
// any destructor ran.
void DestroyCheckingTeardown(TObject* object, bool done) {
  const std::type_info& freed_as = typeid(*object);
  FreeNote note{object, &freed_as, done ? &freed_as : nullptr, g_freeing};
  g_freeing = &note;
  object->~TObject();
  g_freeing = note.outer;
  if (note.torn_down_as == nullptr || *note.torn_down_as != freed_as) {
    std::fprintf(stderr,
                 "%s was freed without its own teardown (its destructor calls TearDown(), its Done "
                 "the parent class's Done)\n",
                 freed_as.name());
    std::abort();
  }
}

}  // namespace

namespace {
// The accounting keeps DOS's signed 32-bit sizes: a heap of 2 GiB or more reads as the
// largest of them, never as a negative size that no request would fit.
std::int32_t AsHeapSize(std::uint32_t bytes) {
  return static_cast<std::int32_t>(std::min<std::uint32_t>(bytes, INT32_MAX));
}
}  // namespace

std::int32_t FreeMemoryNow() { return AsHeapSize(machine::HeapFreeBytes()); }
std::int32_t LargestBlockNow() { return AsHeapSize(machine::HeapLargestBlock()); }

void StartHeapAccounting() {
  Heap.StartFreeMemory = Heap.LowestFreeMemory = FreeMemoryNow();
  Heap.StartLargestBlock = Heap.LowestLargestBlock = LargestBlockNow();
  // Memory the host refuses is as short as the accounted heap's: the same code 8, through
  // the exit chain (so the fatal error report says it).
  machine::SetOutOfMemoryExit([] { Halt(kExitOutOfMemory); });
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
  if (kCheckTeardown) NoteTeardown(*this);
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

void TObject::operator delete(TObject* object, std::destroying_delete_t) {
  if (kCheckTeardown) {
    DestroyCheckingTeardown(object, object->done_);
  } else {
    object->~TObject();
  }
  machine::HeapFree(object);
}

void TObject::operator delete(void* block) { machine::HeapFree(block); }

TPersistent::~TPersistent() { TearDown(); }

ShortText TPersistent::ClassName(const ShortText& query) const {
  return ClassNameOf<TObject>(*this, "TPersistent", query);
}

}  // namespace velkore
