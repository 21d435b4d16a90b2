// The library heap, counted against a budget the way a DOS program's heap is bounded by
// conventional memory. The budget is the setting VPC_HEAP_KB; by default it is what the
// host has available when the machine starts (MemAvailable of /proc/meminfo, else
// sysinfo's free and buffer memory; at least 64 MiB and at most 2 GiB - 1 KiB, the most
// the heap accounting's signed 32-bit sizes describe; 256 MiB when the host does not
// say), so running out means the host is short of memory. About 600 KiB lets a test reach
// the out-of-memory paths of a DOS-sized machine. A larger VPC_HEAP_KB works, but
// MemoryAvailable and the memory report then see 2 GiB - 1 at most (never a negative
// size, which no request would fit).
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
