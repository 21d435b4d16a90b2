#include "command_names.h"

#include <array>
#include <string_view>

namespace velkore {

namespace {

struct CommandEntry {
  std::string_view name;
  std::uint16_t code;
};

// Searched from the top, so the first of two names for one code would win.
#define VELKORE_COMMAND_ENTRY(name, code) {#name, code},
constexpr std::array<CommandEntry, kCommandNameCount> kCommands = {
    {VELKORE_COMMANDS(VELKORE_COMMAND_ENTRY)}};
#undef VELKORE_COMMAND_ENTRY

}  // namespace

ShortText CommandName(std::uint16_t code) {
  for (const CommandEntry& entry : kCommands) {
    if (entry.code == code) return ShortText(entry.name);
  }
  ShortText text("$");
  AppendCapped(text, ZeroPad(HexStr(code), 4));
  return text;
}

std::uint16_t CommandCode(const ShortText& name) {
  const ShortText wanted = UpperCase(name);
  for (const CommandEntry& entry : kCommands) {
    if (UpperCase(ShortText(entry.name)) == wanted) return entry.code;
  }
  return static_cast<std::uint16_t>(StrToInt(wanted));
}

}  // namespace velkore
