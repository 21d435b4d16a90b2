/*
 * Takes blocks from the accounted heap, raising a request below one byte to one, and halts with
 * the out-of-memory exit code when the heap check or the allocation fails.
 */
#include "windows_memory.h"

#include <cstddef>

#include "accounted_heap.h"
#include "exit_chain.h"
#include "object.h"

namespace velkore {

std::uint8_t* AllocateOrHalt(int size) {
  if (size < 1) size = 1;
  if (!MemoryAvailable(size)) Halt(kExitOutOfMemory);
  auto* block = static_cast<std::uint8_t*>(machine::HeapAllocate(static_cast<std::size_t>(size)));
  if (block == nullptr) Halt(kExitOutOfMemory);
  return block;
}

void FreeBlock(std::uint8_t*& block) {
  if (block == nullptr) return;
  machine::HeapFree(block);
  // Nulling the caller's pointer makes a second FreeBlock on it do nothing.
  block = nullptr;
}

}  // namespace velkore
