// The key map's two tables for the keyboard layer. ASSIMILATE makes keys alike: each
// key of the section is the key that results, each item of its values a keystroke that
// becomes it ("$0061=$0041:A" types "a" for "A"). COMMANDS turns keystrokes into
// commands: each key is a command name, each item a keystroke that raises it.
//
// An item is "$KEY", then optionally ":" and a mode letter (A any shift state, C the
// state holds every bit of the mask, M the state is the mask), then optionally "+" and
// the mask: "$0071:M+$0008" is "q" with exactly Alt down.
#pragma once

#include <vector>

#include "config_file.h"
#include "events.h"

namespace velkore {

// Stores the built-in entries of the section in `file` (whose AutoAdd is on): what a
// key map that could not be read stands on.
void StoreDefaultAssimilate(TConfigFile& file);
void StoreDefaultCommands(TConfigFile& file);

// The records of the open section, every item of every value of every key in order.
// `commands`: the key names are command names, else key codes.
std::vector<TKeyTableEntry> ReadKeyTable(TConfigFile& file, bool commands);

}  // namespace velkore
