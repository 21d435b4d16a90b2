// The new content of a host file, written aside and put in the file's place only when
// complete, so that no failure and no ending signal leaves a half-written file.
//
// Where the directory allows, the content waits in a file without a name beside its
// target (O_TMPFILE), which is linked to a hidden name (through /proc/self/fd) only at
// the commit and renamed at once, the ending signals held for that moment: nothing is
// left behind whatever becomes of the program, SIGKILL included, but in that moment.
// Where the file system has no unnamed files (or there is no /proc), it waits under a
// hidden name beside its target (".NAME.XXXXXX"), and the signals that end a program
// (INT, TERM, HUP, QUIT) wait meanwhile, so that a caught one cannot leave that name
// behind. Only a regular file is replaced: a character device or FIFO (or a link to one)
// is written through, a block device or socket refused (5).
//
// A file with other hard links, or one the process may read and write in a directory
// that refuses the new file (EACCES, EPERM), is written over in place instead, by one
// function (CopyInPlace), keeping its inode, owner, permissions and links; in the second
// case the content waits meanwhile in a file without a name (memfd_create, else
// O_TMPFILE in $TMPDIR or /tmp). The whole new size is reserved first (posix_fallocate),
// so a full disk, a file-size limit below the new size or a file system that cannot
// reserve refuses with a write fault (29) before a byte changes; the old bytes are kept
// in memory and put back, with the old size, if the write fails all the same. The ending
// signals wait over that write as over every other final step, the time bounded (a signal
// that has waited a second makes the write give way when putting the old bytes back is
// the shorter way to a whole file); only SIGKILL or a crash during it can leave the file
// cut.
#pragma once

#include <string>

#include "dos_errors.h"

namespace velkore::machine::dos {

struct HostReplacement {
  int fd = -1;
  std::string target;  // the file it is to become
  std::string named;   // its hidden name beside the target, empty while it has none
  bool in_place = false;  // to be written over the target rather than renamed
};

// Opens the replacement of the regular file `host` (which need not exist yet), a name
// with its links followed already (host_links.h): the new file goes beside the file
// itself, and a link goes on naming it.
DosCode BeginReplacement(const std::string& host, HostReplacement& replacement);
// Puts the replacement in its target's place and closes it.
DosCode FinishReplacement(HostReplacement& replacement);
// Closes the replacement and removes what it wrote; the target stays as it was.
void DropReplacement(HostReplacement& replacement);

}  // namespace velkore::machine::dos
