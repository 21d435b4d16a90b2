#include "file_hold.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <thread>
#include <vector>

#include "dos_drives.h"

namespace velkore::machine::dos {
namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kRetryGap = std::chrono::milliseconds(20);

// The descriptors that carry this program's holds, open until it ends.
std::vector<int> g_held;

bool SameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

bool AlreadyHeld(const struct stat& file) {
  for (const int fd : g_held) {
    struct stat held;
    if (fstat(fd, &held) == 0 && SameFile(held, file)) return true;
  }
  return false;
}

// Takes the write lock on the whole of `fd` without waiting.
bool Lock(int fd) {
  struct flock whole {};
  whole.l_type = F_WRLCK;
  whole.l_whence = SEEK_SET;
  return fcntl(fd, F_OFD_SETLK, &whole) == 0;
}

}  // namespace

DosCode HoldFile(std::string_view path, std::chrono::milliseconds patience) {
  const HostPath target = ResolvePath(path);
  if (target.error != kSuccess) return kSuccess;
  const auto give_up = Clock::now() + patience;
  for (;;) {
    struct stat named;
    if (stat(target.host.c_str(), &named) != 0 || !S_ISREG(named.st_mode)) return kSuccess;
    if (AlreadyHeld(named)) return kSuccess;
    const int fd = open(target.host.c_str(), O_RDWR | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return kSuccess;
    struct stat opened;
    if (Lock(fd)) {
      // The holder before may have put a new file in the old one's place meanwhile: that
      // one, with its update, is the one to hold.
      if (fstat(fd, &opened) == 0 && stat(target.host.c_str(), &named) == 0 && SameFile(opened, named)) {
        g_held.push_back(fd);
        return kSuccess;
      }
      close(fd);
      continue;
    }
    const int error = errno;
    close(fd);
    // A file system without such locks has no holder to wait for.
    if (error != EAGAIN && error != EACCES) return kSuccess;
    if (Clock::now() >= give_up) return kLockViolation;
    std::this_thread::sleep_for(kRetryGap);
  }
}

}  // namespace velkore::machine::dos
