// The names of the 78 commands and system event codes, for the key maps and the
// EVENTS section of the settings files: "Quit" is 6, "PageDown" 119h.
#pragma once

#include <cstdint>

#include "commands.h"
#include "short_text.h"

namespace velkore {

#define VELKORE_COUNT_COMMAND(name, code) +1
inline constexpr int kCommandNameCount = 0 VELKORE_COMMANDS(VELKORE_COUNT_COMMAND);
#undef VELKORE_COUNT_COMMAND

// The table's name of the code, or "$" and the code in four hexadecimal digits when it
// has none.
ShortText CommandName(std::uint16_t code);
// The code of a name, in any letter case; a name the table lacks reads as a number
// ("$0105"), and anything else as 0.
std::uint16_t CommandCode(const ShortText& name);

}  // namespace velkore
