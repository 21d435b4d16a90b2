/*
 * Counts heap blocks against a byte budget: InitHeap sets the budget from VPC_HEAP_KB,
 * HeapAllocate refuses any block that would push the running total past it, and HeapFree subtracts
 * the size kept in the block's header.
 */
#include "accounted_heap.h"

#include <cstdlib>
#include <new>

namespace velkore::machine {
namespace {

constexpr std::size_t kDefaultBudgetKiB = 256 * 1024;
// Each block carries its size in front, padded so the caller's bytes stay aligned.
constexpr std::size_t kHeader = alignof(std::max_align_t);

std::size_t g_budget = kDefaultBudgetKiB * 1024;
std::size_t g_used = 0;

}  // namespace

void InitHeap() {
  g_budget = kDefaultBudgetKiB * 1024;
  if (const char* setting = std::getenv("VPC_HEAP_KB"); setting != nullptr && *setting) {
    char* end = nullptr;
    const unsigned long long kib = std::strtoull(setting, &end, 10);
    // The setting counts only when its whole text parses as a number above 0 and at most 4,194,303
    // KiB; otherwise the default stays.
    if (end != setting && *end == '\0' && kib > 0 && kib <= 4ull * 1024 * 1024 - 1) {
      g_budget = static_cast<std::size_t>(kib) * 1024;
    }
  }
}

void* HeapAllocate(std::size_t size) {
  // Written so neither test can wrap around: with a budget of 100 and 90 used, asking for 20 gives
  // 90 > 80 and fails.
  if (size > g_budget || g_used > g_budget - size) return nullptr;
  auto* block = static_cast<unsigned char*>(std::malloc(kHeader + size));
  if (block == nullptr) return nullptr;
  *reinterpret_cast<std::size_t*>(block) = size;
  g_used += size;
  return block + kHeader;
}

void HeapFree(void* memory) {
  if (memory == nullptr) return;
  auto* block = static_cast<unsigned char*>(memory) - kHeader;
  g_used -= *reinterpret_cast<std::size_t*>(block);
  std::free(block);
}

std::uint32_t HeapFreeBytes() {
  const std::size_t free = g_budget - g_used;
  return free > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<std::uint32_t>(free);
}

std::uint32_t HeapLargestBlock() { return HeapFreeBytes(); }

}  // namespace velkore::machine
