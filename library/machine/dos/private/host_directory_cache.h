// The entries of recently searched host directories (the last 8), by name with ASCII
// letters folded, for the DOS layer's case-insensitive name lookups, so a directory of
// thousands of files is not read again for every name.
//
// A cached listing is used only while the directory's device, inode and modification
// time are those it was read with, so changes made outside the suite are seen at the
// next lookup. Creations, renames and deletions that the suite makes itself are applied
// to the listing (through the Note calls) when the directory was checked by the lookup
// of the same path, so a program filling a directory does not read it again per file.
// Two windows remain: a change from outside made between that lookup and the suite's own
// change, or within the same tick of the file system's clock as a listing or an own
// change, goes unseen until the directory changes again.
#pragma once

#include <string>

namespace velkore::machine::dos {

// The entry of `directory` that differs from `name` only in the case of its ASCII
// letters, the first such in name order; empty when there is none (or the directory
// cannot be read). The directory counts as checked by the current path lookup.
std::string CaseInsensitiveEntry(const std::string& directory, const std::string& name);

// Called at the start of every path lookup: forgets which directory the last one checked.
void StartPathLookup();

// The suite made or removed the host entry `host_path` (a directory/name path).
void NoteEntryAdded(const std::string& host_path);
void NoteEntryRemoved(const std::string& host_path);

}  // namespace velkore::machine::dos
