// The library heap, counted against a budget the way a DOS program's heap is bounded by
// conventional memory. The budget is the setting VPC_HEAP_KB; by default it is what the
// host has available when the machine starts (MemAvailable of /proc/meminfo, at least
// 64 MiB and below 2 GiB, the most DOS's signed sizes describe; 256 MiB when the host
// does not say), so running out means the host is short of memory. About 600 KiB lets a test reach the out-of-memory paths of a DOS-sized
// machine.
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
