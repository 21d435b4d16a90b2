// A host extension for programs that read a file, change it and write it back: while one
// holds the file, another that asks to hold it waits, so neither writes over an update
// it never read. A hold lasts until the program ends. Programs that do not ask are not
// stopped: the locks only advise.
//
// HoldFile, for a program that writes a file in place, locks the file itself (an
// open-file-description write lock): no lock file is left behind, and a directory the
// user may not write needs none. But a read lock conflicts with a write lock, and anyone
// who may read the file may take one.
//
// HoldForWriting, for a program that replaces the file or creates it, locks a lock file
// instead, where a user who may only read the file cannot: ".NAME.lock" beside the file
// (beside the file its links lead to). Making it needs write access to the directory; it
// is made without following a link, and with read and write access for exactly the
// classes of users (owner, group, others) that may write the file, so those that may only
// read it cannot even open it. Readers take no lock at all: a replacement by rename gives
// them the old file or the new one, whole. In a sticky directory anyone may write (/tmp),
// another user could make the lock file first and keep it locked; there a lock file that
// belongs to neither this user, the file's owner nor the directory's is not used. Where
// there is no lock file to use (that one, or a directory that refuses new files, whose
// files are then written in place), the file itself is held as HoldFile holds it, waiting
// only for write locks, which only a writer can take: a read lock on it lets the writer go
// on without a hold, so no reader can lock the owner out.
//
// The kernel drops an open-file-description lock with the last descriptor of the open
// file, so a program that ends in any way, kill -9 included, holds nothing any more. A
// program that ends normally removes its lock files (while still holding them: one that
// opened the file meanwhile finds the name gone or naming another file, and starts
// again); one left behind by a signal blocks nobody, and the next writer removes it.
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

// Waits up to `patience` until no other writer holds the file `path` names, which need
// not exist yet, trying every 20 ms, then holds it by its lock file. A file that is not a
// regular file, or that this program may not write, needs no hold, nor does one behind a
// link the replacing writer would refuse (host_links.h), nor one on a file system without
// such locks. kLockViolation when the patience ran out, else kSuccess.
DosCode HoldForWriting(std::string_view path, std::chrono::milliseconds patience);

}  // namespace velkore::machine::dos
