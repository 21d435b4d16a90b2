#include "file_hold.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "dos_drives.h"
#include "host_directory_cache.h"
#include "host_links.h"
#include "read_only_attribute.h"

namespace velkore::machine::dos {
namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kRetryGap = std::chrono::milliseconds(20);

// A descriptor that carries one of this program's holds, open until it ends.
struct Held {
  int fd = -1;
  std::string lock_file;  // empty when the file itself is held
};

std::vector<Held> g_held;
// The process that took the holds: a child forked from it leaves them alone at its end.
pid_t g_holder = 0;

bool SameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

bool AlreadyHeld(const struct stat& file) {
  for (const Held& held : g_held) {
    struct stat other;
    if (fstat(held.fd, &other) == 0 && SameFile(other, file)) return true;
  }
  return false;
}

// Whether `path` names the file open as `opened`.
bool Names(const std::string& path, const struct stat& opened) {
  struct stat named;
  return lstat(path.c_str(), &named) == 0 && SameFile(named, opened);
}

// Takes the write lock on the whole of `fd` without waiting.
bool Lock(int fd) {
  struct flock whole {};
  whole.l_type = F_WRLCK;
  whole.l_whence = SEEK_SET;
  return fcntl(fd, F_OFD_SETLK, &whole) == 0;
}

// Whether what keeps `fd` from being locked is a read lock: one a reader took, not a
// writer to wait for.
bool LockedByReader(int fd) {
  struct flock whole {};
  whole.l_type = F_WRLCK;
  whole.l_whence = SEEK_SET;
  return fcntl(fd, F_OFD_GETLK, &whole) == 0 && whole.l_type == F_RDLCK;
}

// A failed lock that another holder caused, rather than a file system without locks.
bool HeldByAnother(int error) {
  return error == EAGAIN || error == EACCES;
}

// Holds the regular file `host` itself; `readers_block` says whether a read lock on it
// is waited for like a write lock.
DosCode HoldItself(const std::string& host, Clock::time_point give_up, bool readers_block) {
  for (;;) {
    struct stat named;
    if (stat(host.c_str(), &named) != 0 || !S_ISREG(named.st_mode)) return kSuccess;
    if (AlreadyHeld(named)) return kSuccess;
    const int fd = open(host.c_str(), O_RDWR | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return kSuccess;
    struct stat opened;
    if (Lock(fd)) {
      // The holder before may have put a new file in the old one's place meanwhile: that
      // one, with its update, is the one to hold.
      if (fstat(fd, &opened) == 0 && stat(host.c_str(), &named) == 0 && SameFile(opened, named)) {
        g_held.push_back({fd, {}});
        return kSuccess;
      }
      close(fd);
      continue;
    }
    const int error = errno;
    const bool reader = HeldByAnother(error) && !readers_block && LockedByReader(fd);
    close(fd);
    if (!HeldByAnother(error) || reader) return kSuccess;
    if (Clock::now() >= give_up) return kLockViolation;
    std::this_thread::sleep_for(kRetryGap);
  }
}

// At the end each lock file goes while its lock still keeps the others off it.
void RemoveLockFiles() {
  if (getpid() != g_holder) return;
  for (const Held& held : g_held) {
    struct stat own;
    if (!held.lock_file.empty() && fstat(held.fd, &own) == 0 && Names(held.lock_file, own)) {
      unlink(held.lock_file.c_str());
    }
  }
}

// Keeps the lock on the lock file `fd` until the program ends. The lock file joins its
// directory's listing, which need not be read again for the file beside it.
void KeepLockFile(int fd, const std::string& lock_file) {
  if (g_holder != getpid()) {
    g_holder = getpid();
    std::atexit(RemoveLockFiles);
  }
  g_held.push_back({fd, lock_file});
  NoteEntryAdded(lock_file);
}

// Read and write access for the classes of users that may write a file of `mode`, none
// for the others, who could otherwise lock the lock file too.
mode_t LockFileMode(mode_t mode) {
  const mode_t writers = mode & 0222;
  return writers | writers << 1;
}

// The permissions a file created now gets.
mode_t NewFileMode() {
  const mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

// Whether a lock file may be used. In a sticky directory anyone may write, another user
// could have made it to keep it locked; elsewhere whoever may make it could as well
// replace the file. `file` is the file's status, null when it does not exist.
bool Trusted(const struct stat& lock, const struct stat& directory, const struct stat* file) {
  if (!S_ISREG(lock.st_mode) || lock.st_nlink != 1) return false;
  const bool shared = (directory.st_mode & S_ISVTX) != 0 && (directory.st_mode & S_IWOTH) != 0;
  return !shared || lock.st_uid == geteuid() || lock.st_uid == directory.st_uid ||
         (file != nullptr && lock.st_uid == file->st_uid);
}

// Holds `host` (link-free; `file` its status, null when it does not exist) by its lock
// file; nothing when there is no lock file to use.
std::optional<DosCode> HoldByLockFile(const std::string& host, const struct stat* file,
                                      Clock::time_point give_up) {
  const auto slash = host.find_last_of('/');
  const std::string directory = slash == 0 ? "/" : host.substr(0, slash);
  const std::string lock_file = host.substr(0, slash + 1) + "." + host.substr(slash + 1) + ".lock";
  struct stat holder;
  if (stat(directory.c_str(), &holder) != 0) return std::nullopt;
  const mode_t mode = LockFileMode(file != nullptr ? file->st_mode : NewFileMode());
  for (;;) {
    const int fd =
        open(lock_file.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, mode);
    if (fd < 0) return std::nullopt;
    struct stat lock;
    const bool looked = fstat(fd, &lock) == 0;
    // Removed by its last holder since the open: the name is free for a new one.
    if (looked && lock.st_nlink == 0) {
      close(fd);
      continue;
    }
    if (!looked || !Trusted(lock, holder, file)) {
      close(fd);
      return std::nullopt;
    }
    if (AlreadyHeld(lock)) {
      close(fd);
      return kSuccess;
    }
    if (Lock(fd)) {
      if (!Names(lock_file, lock)) {
        close(fd);
        continue;
      }
      // One left from a file of other permissions gets the file's own.
      if (lock.st_uid == geteuid() && (lock.st_mode & 07777) != mode) fchmod(fd, mode);
      KeepLockFile(fd, lock_file);
      return kSuccess;
    }
    const int error = errno;
    // A file system without such locks has no holder to wait for; the lock file still
    // goes at the end.
    if (!HeldByAnother(error)) {
      KeepLockFile(fd, lock_file);
      return kSuccess;
    }
    close(fd);
    if (Clock::now() >= give_up) return kLockViolation;
    std::this_thread::sleep_for(kRetryGap);
  }
}

}  // namespace

DosCode HoldFile(std::string_view path, std::chrono::milliseconds patience) {
  const HostPath target = ResolvePath(path);
  if (target.error != kSuccess) return kSuccess;
  return HoldItself(target.host, Clock::now() + patience, true);
}

DosCode HoldForWriting(std::string_view path, std::chrono::milliseconds patience) {
  const HostPath target = ResolvePath(path);
  std::string host;
  if (target.error != kSuccess || FollowLinks(target.host, host) != 0) return kSuccess;
  struct stat file;
  const bool exists = stat(host.c_str(), &file) == 0;
  if (exists && (!S_ISREG(file.st_mode) || IsReadOnly(host, file))) return kSuccess;
  const auto give_up = Clock::now() + patience;
  if (const auto held = HoldByLockFile(host, exists ? &file : nullptr, give_up)) return *held;
  return HoldItself(host, give_up, false);
}

}  // namespace velkore::machine::dos
