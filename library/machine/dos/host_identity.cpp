/*
 * Tells whether two DOS paths lead to one host file by resolving each through the drive table and
 * comparing device and inode.
 */
#include "host_identity.h"

#include <sys/stat.h>

#include <string>

#include "dos_drives.h"

namespace velkore::machine::dos {
namespace {

bool HostOf(std::string_view dos_path, std::string& host) {
  const HostPath resolved = ResolvePath(dos_path);
  host = resolved.host;
  return resolved.error == kSuccess;
}

}  // namespace

bool SameHostFile(std::string_view a, std::string_view b) {
  std::string host_a, host_b;
  struct stat info_a, info_b;
  // Any failure to resolve or stat either path, such as a file that does not exist yet, gives
  // false.
  return HostOf(a, host_a) && HostOf(b, host_b) && stat(host_a.c_str(), &info_a) == 0 &&
         stat(host_b.c_str(), &info_b) == 0 && info_a.st_dev == info_b.st_dev &&
         info_a.st_ino == info_b.st_ino;
}

}  // namespace velkore::machine::dos
