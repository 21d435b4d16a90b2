/*
 * Finds which host file a DOS path reaches, and opens it without following a link in its last
 * component. IdentifyFile uses stat, which follows links. OpenUnfollowed instead takes the
 * identity from fstat on the descriptor it opened, so the identity describes exactly what was
 * opened. It then passes that descriptor to the file layer as a DOS handle.
 */
#include "file_ownership.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "dos_drives.h"

namespace velkore::machine::dos {
namespace {

HostFileIdentity IdentityOf(const struct stat& info) {
  return {.device = static_cast<std::uint64_t>(info.st_dev),
          .inode = static_cast<std::uint64_t>(info.st_ino),
          .owner = static_cast<std::uint32_t>(info.st_uid),
          .regular = S_ISREG(info.st_mode)};
}

}  // namespace

bool IdentifyFile(std::string_view path, HostFileIdentity& identity) {
  const HostPath target = ResolvePath(path);
  struct stat info;
  if (target.error != kSuccess || stat(target.host.c_str(), &info) != 0) return false;
  identity = IdentityOf(info);
  return true;
}

DosCode OpenUnfollowed(std::string_view path, Handle& handle, HostFileIdentity& identity) {
  handle = 0;
  const HostPath target = ResolvePath(path);
  if (target.error != kSuccess) return target.error;
  // O_NONBLOCK keeps a FIFO under the name from blocking the open until a writer appears.
  const int fd = open(target.host.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  // O_NOFOLLOW answers ELOOP for a link.
  if (fd < 0) return errno == ELOOP ? kAccessDenied : CodeForHostError(errno, target.host);
  struct stat info;
  if (fstat(fd, &info) != 0) {
    // errno is saved first because close may overwrite it.
    const int error = errno;
    close(fd);
    return CodeForHostError(error, target.host);
  }
  identity = IdentityOf(info);
  return AdoptDescriptor(fd, target.host, handle);
}

std::uint32_t RunningUser() { return static_cast<std::uint32_t>(geteuid()); }

}  // namespace velkore::machine::dos
