// The delayed-event scheduler: events posted with a delay wait in a list ordered by the
// tick they are due at, and the idle hook releases them into the posted queue.
#include <new>
#include <utility>

#include "accounted_heap.h"
#include "events.h"
#include "exit_chain.h"
#include "interrupt_time.h"
#include "object.h"
#include "timer.h"

namespace velkore {
namespace {

constexpr std::uint32_t kMillisecondsPerTick = 55;
constexpr std::int32_t kNodeBytes = 20;  // the node's size on the PC

struct DelayedEvent {
  TEvent event;
  // The tick it is due at, counted from the machine's start: the BIOS's count starts
  // again at midnight, which would hold an event posted just before it for a day.
  std::int64_t due;
  DelayedEvent* prev = nullptr;
  DelayedEvent* next = nullptr;
};

struct Scheduler {
  bool started = false;
  IdleProcedure replaced_hook = nullptr;
  DelayedEvent* head = nullptr;
  DelayedEvent* tail = nullptr;
};

Scheduler& TheScheduler() {
  static Scheduler scheduler;
  return scheduler;
}

void InsertAfter(DelayedEvent* place, DelayedEvent* node) {
  Scheduler& s = TheScheduler();
  node->prev = place;
  node->next = place != nullptr ? place->next : s.head;
  (node->next != nullptr ? node->next->prev : s.tail) = node;
  (place != nullptr ? place->next : s.head) = node;
}

// Equal due times keep the order they were posted in: a new node goes after every node
// due no later than it.
void Insert(DelayedEvent* node) {
  Scheduler& s = TheScheduler();
  if (s.head != nullptr && node->due < s.head->due) {
    InsertAfter(nullptr, node);
    return;
  }
  DelayedEvent* place = s.tail;
  while (place != nullptr && place->due > node->due) place = place->prev;
  InsertAfter(place, node);
}

// An idle wait that sleeps past the ticks wakes when the first event comes due.
void AnnounceFirstDue() {
  const DelayedEvent* head = TheScheduler().head;
  machine::SetProgramTimer(head != nullptr ? head->due : machine::kNoProgramTimer);
}

void FreeNode(DelayedEvent* node) {
  node->~DelayedEvent();
  machine::HeapFree(node);
}

void ReleaseDue() {
  Scheduler& s = TheScheduler();
  if (s.replaced_hook != nullptr) s.replaced_hook();
  DelayedEvent* head = s.head;
  if (head == nullptr || head->due > machine::timer::RunningTicks()) return;
  s.head = head->next;
  (s.head != nullptr ? s.head->prev : s.tail) = nullptr;
  PutEvent(head->event);
  FreeNode(head);
  AnnounceFirstDue();
}

void StopScheduler() {
  Scheduler& s = TheScheduler();
  while (s.head != nullptr) FreeNode(std::exchange(s.head, s.head->next));
  s.tail = nullptr;
  AnnounceFirstDue();
  IdleHook = s.replaced_hook;
  s.started = false;
}

}  // namespace

bool PostDelayed(const TEvent& e, std::uint32_t ms) {
  if (machine::HeapLargestBlock() < static_cast<std::uint32_t>(kNodeBytes)) return false;
  void* block = machine::HeapAllocate(sizeof(DelayedEvent));
  if (block == nullptr) return false;
  MemoryAvailable(0);
  Insert(new (block) DelayedEvent{e, machine::timer::RunningTicks() + ms / kMillisecondsPerTick});
  AnnounceFirstDue();
  return true;
}

bool PostDelayedSystem(std::uint16_t code, std::uint32_t data, std::uint32_t ms) {
  TEvent e;
  e.What = EventSystem;
  e.System.Code = code;
  e.System.SetData(data);
  return PostDelayed(e, ms);
}

void StartEventScheduler() {
  Scheduler& s = TheScheduler();
  if (s.started) return;
  s.started = true;
  s.replaced_hook = IdleHook;
  IdleHook = ReleaseDue;
  AddExitStep(StopScheduler);
}

}  // namespace velkore
