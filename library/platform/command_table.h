// The key map built into the library: the command table in force until a program loads
// a key map of its own, so that Enter, Escape, the cursor keys and the editing keys give
// their commands from the start.
#pragma once

#include <array>

#include "events.h"

namespace velkore {

extern const std::array<TKeyTableEntry, 41> BuiltInCommandTable;

// No translation table, and the built-in command table.
void InstallBuiltInKeyTables();

}  // namespace velkore
