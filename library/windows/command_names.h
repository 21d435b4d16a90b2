// The names of the 78 commands and system event codes, for the key maps and the
// EVENTS section of the settings files: "Quit" is 6, "PageDown" 119h.
#pragma once

#include <cstdint>

#include "events.h"
#include "short_text.h"

namespace velkore {

inline constexpr std::uint16_t kCommandQuit = CommandQuit;
inline constexpr std::uint16_t kCommandHelp = 0x0007;
// What the key map makes of Enter and Ctrl+Enter.
inline constexpr std::uint16_t kCommandEnter = 0x0105;
inline constexpr std::uint16_t kCommandReturn = 0x0106;

inline constexpr int kCommandNameCount = 78;

// The table's name of the code, or "$" and the code in four hexadecimal digits when it
// has none.
ShortText CommandName(std::uint16_t code);
// The code of a name, in any letter case; a name the table lacks reads as a number
// ("$0105"), and anything else as 0.
std::uint16_t CommandCode(const ShortText& name);

}  // namespace velkore
