// A host extension for writing files below a directory that others may change at the
// same time: extracting an archive-like block into a directory another user can write.
//
// Checking a path and then opening it by name leaves a moment in which a directory or
// the file can be swapped for a symbolic link to somewhere else. Here every part of the
// name is opened relative to the directory before it, never following a link, so the
// file lands below the directory whatever happens meanwhile: a part that is a link is
// refused with 5, like a ".." part, even one that would lead back inside. Missing
// directories are made the same way. Parts are found as ResolvePath finds them: an
// exact spelling first, then one differing in letter case, else the name as written.
//
// The file itself is written beside its name, under a hidden one (".NAME.XXXXXX"), and
// put in its place only when committed (a rename within the held directory, which would
// replace a link that appeared meanwhile rather than follow it), so a full disk or a
// stop part-way leaves what was there before. There is no fsync before the rename: it
// guards against a failing write, not a power cut, and would cost a disk flush per file.
// Only a regular file the program may write is replaced; anything else standing under
// the name (a directory, a device, a socket, a read-only file, and a FIFO, which another
// user could read the data from, or leave unread to make the open wait) is refused with
// 5. What stands there is looked at, never opened, so making the file never waits.
#pragma once

#include <cstdint>
#include <string_view>

#include "dos_files.h"

namespace velkore::machine::dos {

// Opens the file `name` (a relative DOS path, "\" or "/" between its parts) below the
// directory `dir` ("" is the current one) for writing; the handle takes DOS's writes and
// SetFileTime.
DosCode CreateContained(std::string_view dir, std::string_view name, Handle& handle);
// Puts the written file in its name's place with the DOS `attributes` (the read-only bit
// takes away write permission) and closes the handle; a write fault when some of the
// bytes did not reach the disk, the old file then left as it was.
DosCode CommitContained(Handle handle, std::uint8_t attributes);
// Closes the handle and removes what was written.
DosCode AbandonContained(Handle handle);

}  // namespace velkore::machine::dos
