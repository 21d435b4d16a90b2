// The new content of a host file, written aside and put in the file's place only when
// complete, so that no failure and no ending signal leaves a half-written file.
//
// Where the directory allows, the content waits in a file without a name beside its
// target (O_TMPFILE), which is given a name only for the moment of the rename: nothing
// is left behind whatever becomes of the program, SIGKILL included, but in that moment.
// Where the file system has no unnamed files, it waits under a hidden name beside its
// target (".NAME.XXXXXX"), and the signals that end a program (INT, TERM, HUP, QUIT)
// wait meanwhile, so that a caught one cannot leave that name behind. A file with
// other hard links, or one the process may write in a directory it may not, is written
// over in place instead, with room reserved first and the old bytes put back on failure;
// only the process dying during that write can leave it cut.
#pragma once

#include <string>

#include "dos_errors.h"

namespace velkore::machine::dos {

struct HostReplacement {
  int fd = -1;
  std::string target;  // the (link-resolved) file it is to become
  std::string named;   // its hidden name beside the target, empty while it has none
  bool in_place = false;  // to be written over the target rather than renamed
};

// Opens the replacement of the regular file `host` (which need not exist yet).
DosCode BeginReplacement(const std::string& host, HostReplacement& replacement);
// Puts the replacement in its target's place and closes it.
DosCode FinishReplacement(HostReplacement& replacement);
// Closes the replacement and removes what it wrote; the target stays as it was.
void DropReplacement(HostReplacement& replacement);

}  // namespace velkore::machine::dos
