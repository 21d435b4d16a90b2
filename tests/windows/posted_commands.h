// Commands with their senders: made for a control to handle, and read back from the
// queue where controls post them.
#pragma once

#include <cstdint>
#include <ostream>
#include <vector>

#include "event_reference.h"
#include "events.h"

namespace window_test {

struct Posted {
  std::uint16_t command;
  const void* sender;
  bool operator==(const Posted&) const = default;
};

inline void PrintTo(const Posted& p, std::ostream* os) {
  *os << std::hex << p.command << " from " << p.sender;
}

inline Posted PostedOf(const velkore::TEvent& e) {
  return {e.Message.Command, velkore::FromEventReference(e.Message.Info())};
}

inline velkore::TEvent CommandEvent(std::uint16_t command, const void* sender = nullptr) {
  velkore::TEvent e;
  e.What = velkore::EventCommand;
  e.Message = velkore::TCommandEventData{command, 0, 0};
  e.Message.SetInfo(velkore::ToEventReference(sender));
  return e;
}

// The commands waiting in the queue, taken out with every other event.
inline std::vector<Posted> QueuedCommands() {
  std::vector<Posted> commands;
  for (;;) {
    velkore::TEvent e;
    velkore::GetEvent(e);
    if (e.What == velkore::EventNone) return commands;
    if (e.What == velkore::EventCommand) commands.push_back(PostedOf(e));
  }
}

}  // namespace window_test
