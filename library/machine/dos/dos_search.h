// Directory searches (interrupt 21h functions 4Eh and 4Fh) over host directories.
//
// Host entries get DOS attributes: directories 10h, files 20h (archive), names that
// begin with "." hidden (02h), entries the program may not write read-only (01h), and
// anything that is neither file nor directory system (04h). Non-root directories also
// report "." and "..", as DOS does; a drive's root does not.
//
// Names are matched the way DOS matches 8.3 names, without the 8.3 limits: the pattern
// and the name are split at their last "." into a base and an extension, "*" matches
// the rest of its part, "?" one character or the end of the part, all without regard to
// letter case. So "*.*" matches every name, "*" (no dot) only names without an
// extension, and "*.FNT" a long "My Font.fnt" too. Long names are reported whole, in
// their code page 437 spelling (host_names.h), and patterns match that spelling. Entries
// come in the host names' byte order, so searches are repeatable.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "dos_errors.h"

namespace velkore::machine::dos {

struct DirectoryEntry {
  std::uint8_t attributes = 0;
  std::uint32_t time = 0;  // packed DOS date and time
  std::uint32_t size = 0;  // DOS's 32 bits: FFFFFFFFh for a file of 4 GiB or more
  std::uint64_t host_size = 0;  // the whole size, for a host program that can show it
  std::string name;
};

// The disk transfer area of a search: DOS's private state and the entry last found.
struct SearchState {
  std::shared_ptr<const std::vector<DirectoryEntry>> matches;  // what the search found
  std::size_t next = 0;
  DirectoryEntry found;
};

// 4Eh: on success `state.found` holds the first entry. Fails with kFileNotFound or
// kNoMoreFiles when nothing matches, kPathNotFound when the directory does not exist,
// kTooManyOpenFiles when no descriptor was left to read it with (never "nothing here").
DosCode FindFirstFile(std::string_view path, std::uint8_t attributes, SearchState& state);
// 4Fh: the next entry, or kNoMoreFiles.
DosCode FindNextFile(SearchState& state);

bool WildcardMatches(std::string_view pattern, std::string_view name);

}  // namespace velkore::machine::dos
