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
// A character device or FIFO already standing there is written through, as everywhere
// else; a directory, a block device, a socket and a read-only file are refused with 5.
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
