// The programs' own directory: where they keep their settings and find their language
// and theme files.
//
// Run from where it was built, or with VPC_PROGRAM_DIR, it is the executable's directory
// (or that setting), as on DOS. Installed (the executable in PREFIX/bin beside a
// PREFIX/share/velkore directory), the executable's directory belongs to the system and
// is shared by every user, so the programs' own directory becomes the user's directory
// $XDG_CONFIG_HOME/velkore (~/.config/velkore without the setting): files are written
// there, the directory made when the first one is, and a file read that the user's
// directory does not hold comes from PREFIX/share/velkore, where the installation keeps
// the defaults. A search of the user's directory lists both, the user's files first in
// standing for a name. An installed default is never read-only to the program: writing
// it makes the user's copy.
#pragma once

#include <string>

namespace velkore::machine::program_home {

// Finds the directory for the program at `executable` (a host path).
void Locate(const std::string& executable);

// The host directory the program sees as its own.
const std::string& Directory();

// The installed default standing in for `host` when `host` names a missing entry directly
// in the user's directory (its letter case aside); empty otherwise.
std::string InstalledCounterpart(const std::string& host);

// The installed defaults' directory when `host_directory` is the user's directory (in any
// letter case), for a search that lists both; empty otherwise.
std::string InstalledDirectoryFor(const std::string& host_directory);

// Before a file is made at `host`: creates the user's directory (and its parents, for the
// user alone) when `host` lies directly in it and it is missing. True when it was made,
// so the path should be looked up again to find it in its real spelling.
bool MakeDirectoryFor(const std::string& host);

}  // namespace velkore::machine::program_home
