#include "accounted_heap.h"

#ifndef __EMSCRIPTEN__
#include <sys/sysinfo.h>
#endif

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <new>
#include <string>

namespace velkore::machine {
namespace {

// When the host cannot say how much memory it has to spare.
constexpr std::size_t kFallbackBudgetKiB = 256 * 1024;
// The least a default budget gives, so that a host reporting very little still runs the
// suite's programs; beyond it the host's own shortage shows as failing allocations.
constexpr std::size_t kSmallestDefaultBudgetKiB = 64 * 1024;
// The most a default budget gives: the heap's sizes are DOS's signed 32-bit values
// (the memory report compares them), which describe no more.
constexpr std::size_t kLargestDefaultBudgetKiB = 2 * 1024 * 1024 - 1;
// Each block carries its size in front, padded so the caller's bytes stay aligned.
constexpr std::size_t kHeader = alignof(std::max_align_t);

std::size_t g_budget = kFallbackBudgetKiB * 1024;
std::size_t g_used = 0;

// The memory the host can give without swapping, in KiB: /proc/meminfo's MemAvailable
// (which counts reclaimable caches), else the free and buffer memory of sysinfo; 0 when
// neither says.
std::size_t HostAvailableKiB() {
  std::ifstream meminfo("/proc/meminfo");
  for (std::string line; std::getline(meminfo, line);) {
    unsigned long long kib = 0;
    if (std::sscanf(line.c_str(), "MemAvailable: %llu kB", &kib) == 1) {
      return static_cast<std::size_t>(kib);
    }
  }
#ifdef __EMSCRIPTEN__
  return 0;  // a web page is not told the machine's memory
#else
  struct sysinfo info {};
  if (sysinfo(&info) != 0) return 0;
  const unsigned long long bytes =
      (static_cast<unsigned long long>(info.freeram) + info.bufferram) * info.mem_unit;
  return static_cast<std::size_t>(bytes / 1024);
#endif
}

std::size_t DefaultBudgetKiB() {
  const std::size_t available = HostAvailableKiB();
  if (available == 0) return kFallbackBudgetKiB;
  return std::clamp(available, kSmallestDefaultBudgetKiB, kLargestDefaultBudgetKiB);
}

}  // namespace

void InitHeap() {
  g_budget = DefaultBudgetKiB() * 1024;
  if (const char* setting = std::getenv("VPC_HEAP_KB"); setting != nullptr && *setting) {
    char* end = nullptr;
    const unsigned long long kib = std::strtoull(setting, &end, 10);
    if (end != setting && *end == '\0' && kib > 0 && kib <= 4ull * 1024 * 1024 - 1) {
      g_budget = static_cast<std::size_t>(kib) * 1024;
    }
  }
}

void* HeapAllocate(std::size_t size) {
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
