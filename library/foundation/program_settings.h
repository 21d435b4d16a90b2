// The small settings file of a program that does not link the settings library (the
// viewer, the clock saver): NAME.CFG in the program's own directory, read line by line as
// "KEY=value" and written back whole as "[NAME]", an empty line and the key lines.
#pragma once

#include <functional>
#include <initializer_list>

#include "short_text.h"

namespace velkore {

// DirWithSlash(ProgramDir) + ProgramBaseName + ".CFG".
ShortText ProgramSettingsPath();

using SettingTaker = std::function<void(const ShortText& key, const ShortText& value)>;

// Hands `take` each line's key and value, for lines whose value is not empty: the key is
// the text before the first "=", tabs removed, trimmed and in upper case; the value the
// rest, trimmed. The file is opened with the default open mode 0 (read only); a missing
// or unreadable file hands nothing over.
void ReadProgramSettings(const SettingTaker& take);

// Writes "[NAME]", an empty line and `lines`, each ended by CR LF. The new file replaces the
// old one only when written whole, so a full disk or a read-only file leaves the old
// settings; such failures are not reported, as the programs report none.
void WriteProgramSettings(std::initializer_list<ShortText> lines);

}  // namespace velkore
