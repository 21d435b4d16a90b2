// The library heap, counted against a budget the way a DOS program's heap is bounded by
// conventional memory. The budget is the setting VPC_HEAP_KB (default 262,144 KiB, that
// is 256 MiB); about 600 lets a test reach the out-of-memory paths of a DOS-sized machine.
// The heap does not fragment: the largest free block is all that is free.
#pragma once

#include <cstddef>
#include <cstdint>

namespace velkore::machine {

void InitHeap();

// nullptr when the budget cannot hold `size` more bytes.
void* HeapAllocate(std::size_t size);
void HeapFree(void* block);

std::uint32_t HeapFreeBytes();
std::uint32_t HeapLargestBlock();

}  // namespace velkore::machine
