/*
 * Numbers objects for the event layer with two maps that are kept in step, one from object to
 * number and one from number to object. last is the most recent number handed out, and the next
 * search starts from it.
 */
#include "event_reference.h"

#include <unordered_map>

namespace velkore {
namespace {

struct ReferenceTable {
  std::unordered_map<const void*, std::uint32_t> numbers;
  std::unordered_map<std::uint32_t, const void*> objects;
  std::uint32_t last = 0;
};

ReferenceTable& Table() {
  static ReferenceTable table;
  return table;
}

}  // namespace

std::uint32_t ToEventReference(const void* object) {
  if (object == nullptr) return 0;
  ReferenceTable& table = Table();
  if (const auto found = table.numbers.find(object); found != table.numbers.end()) {
    return found->second;
  }
  // Numbers go up, past 0 and past those still held when they wrap around.
  do {
    ++table.last;
  } while (table.last == 0 || table.objects.contains(table.last));
  table.numbers.emplace(object, table.last);
  table.objects.emplace(table.last, object);
  return table.last;
}

void* FromEventReference(std::uint32_t reference) {
  const ReferenceTable& table = Table();
  const auto found = table.objects.find(reference);
  return found == table.objects.end() ? nullptr : const_cast<void*>(found->second);
}

// Both maps lose the pair, so a later FromEventReference of the old number gives null.
void ReleaseEventReference(const void* object) {
  ReferenceTable& table = Table();
  const auto found = table.numbers.find(object);
  if (found == table.numbers.end()) return;
  table.objects.erase(found->second);
  table.numbers.erase(found);
}

}  // namespace velkore
