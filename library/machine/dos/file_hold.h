// A host extension for programs that read a file, change it and write it back: while one
// holds the file, another that asks to hold it waits, so neither writes over an update
// it never read. The hold is an open-file-description lock on the file itself (no lock
// file is left behind, and a directory the user may not write needs none); it lasts until
// the program ends. Programs that do not ask are not stopped: the lock only advises.
#pragma once

#include <chrono>
#include <string_view>

#include "dos_errors.h"

namespace velkore::machine::dos {

// DOS's code for a region another program has locked.
inline constexpr DosCode kLockViolation = 0x21;

// Waits up to `patience` until no other program holds the file `path` names, trying
// every 20 ms, then holds it. A file that does not exist, or that this program may not
// open to write, needs no hold (nothing it writes can go over another's update), nor does
// one on a file system without such locks. A file replaced while the program waited is
// held as the file that then has the name. kLockViolation when the patience ran out, else
// kSuccess.
DosCode HoldFile(std::string_view path, std::chrono::milliseconds patience);

}  // namespace velkore::machine::dos
