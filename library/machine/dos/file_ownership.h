// A host extension for a program that keeps a file of its own beside a user's file, in a
// directory others may write too (a shared sticky one): it must tell its own file from
// one another user put under the name, know which file it kept it for, and be led
// neither through a link nor into a wait by a FIFO standing under the name.
#pragma once

#include <cstdint>
#include <string_view>

#include "dos_files.h"

namespace velkore::machine::dos {

// Which host file a name reaches and who owns it.
struct HostFileIdentity {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  std::uint32_t owner = 0;
  bool regular = false;  // a plain file: no directory, device, FIFO or socket
};

// The identity of the file `path` names, links followed; false when it names none.
bool IdentifyFile(std::string_view path, HostFileIdentity& identity);
// Opens whatever stands under the name `path` to read, without following a link there
// (5) and without waiting (a FIFO opens at once); `identity` is that of what was opened.
DosCode OpenUnfollowed(std::string_view path, Handle& handle, HostFileIdentity& identity);
// The user the program acts for, who owns the files it makes.
std::uint32_t RunningUser();

}  // namespace velkore::machine::dos
