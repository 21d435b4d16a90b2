#include "host_replacement.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <optional>
#include <vector>

#include "dos_drives.h"
#include "ending_signals.h"
#include "host_write.h"

namespace velkore::machine::dos {
namespace {

std::string DirectoryOf(const std::string& path) {
  return path.substr(0, path.find_last_of('/') + 1);
}

std::string HiddenName(const std::string& target, const std::string& suffix) {
  const auto slash = target.find_last_of('/');
  return target.substr(0, slash + 1) + "." + target.substr(slash + 1) + "." + suffix;
}

// Whether `host` is a regular file this process may write, and read: its content is
// then rewritten in place, the old kept to put back should the writing fail.
bool MayRewriteInPlace(const std::string& host) {
  struct stat info;
  return stat(host.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
         access(host.c_str(), R_OK | W_OK) == 0;
}

// A file without a name away from its target, for content to be written over the
// target in place. memfd_create came with Linux 3.17 (and a sandbox may refuse it); an
// unnamed file in the temporary directory serves too.
int OpenUnnamedElsewhere() {
#ifndef __EMSCRIPTEN__  // a web page's file system has no memory files
  const int fd = memfd_create("replacement", MFD_CLOEXEC);
  if (fd >= 0) return fd;
#endif
  const char* directory = std::getenv("TMPDIR");
  return open(directory != nullptr && *directory != '\0' ? directory : "/tmp",
              O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
}

// A new file under a hidden name beside `target`, the ending signals held from before it
// exists; -1 (signals as they were) when it cannot be made.
int CreateNamedBeside(const std::string& target, std::string& named) {
  ending_signals::Hold();
  named = HiddenName(target, "XXXXXX");
  const int fd = mkostemp(named.data(), O_CLOEXEC);
  if (fd < 0) {
    const int error = errno;
    named.clear();
    ending_signals::Release();
    errno = error;
  }
  return fd;
}

// The new file takes the old one's permissions (and owner, where the process may give
// it), or those a newly created file gets.
void TakePermissions(int fd, const struct stat* old) {
  if (old != nullptr) {
    fchmod(fd, old->st_mode & 07777);
    // Keeping the old owner needs privileges; without them the file stays the program's.
    if (fchown(fd, old->st_uid, old->st_gid) != 0) errno = 0;
    return;
  }
  const mode_t mask = umask(0);
  umask(mask);
  fchmod(fd, 0666 & ~mask);
}

// Writes all `count` bytes at `offset`.
bool WriteAt(int fd, const char* bytes, std::size_t count, off_t offset) {
  return WriteWhole(count, [&](std::size_t done) {
           return pwrite(fd, bytes + done, count - done, offset + static_cast<off_t>(done));
         }).error == 0;
}

// The whole content of `fd`; false when it cannot all be read.
bool ReadWhole(int fd, std::vector<char>& bytes) {
  struct stat info;
  if (fstat(fd, &info) != 0) return false;
  bytes.resize(static_cast<std::size_t>(info.st_size));
  for (std::size_t at = 0; at < bytes.size();) {
    const ssize_t got = pread(fd, bytes.data() + at, bytes.size() - at, static_cast<off_t>(at));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    at += static_cast<std::size_t>(got);
  }
  return true;
}

// Copies the first `size` bytes of `from` over the start of `to`; false when the copy
// fails, or when `give_way(bytes copied)`, asked after each chunk, says to stop.
bool CopyContent(
    int from, int to, off_t size,
    const std::function<bool(off_t)>& give_way = [](off_t) { return false; }) {
  std::vector<char> chunk(65536);
  for (off_t at = 0; at < size;) {
    const ssize_t got = pread(from, chunk.data(), chunk.size(), at);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0 || !WriteAt(to, chunk.data(), static_cast<std::size_t>(got), at)) return false;
    at += got;
    if (at < size && give_way(at)) return false;
  }
  return true;
}

bool Synced(int fd) { return fsync(fd) == 0 || errno == EINVAL; }

// How long an ending signal waits for a write in place before that write may give way.
constexpr auto kSignalPatience = std::chrono::seconds(1);

// Rewrites `target` in place with the content of `from`: the file keeps its inode, so
// other hard links go on seeing it and its directory gains no entry. Room for the whole
// content is reserved first, so a full disk refuses before a byte changes; a file system
// that cannot reserve is refused too, as a full disk would then be found half-way. Should
// the writing fail all the same, the old content, kept in memory, goes back.
//
// From the reservation until the file is whole again, new or old, the ending signals are
// held. The writing makes no call that waits for another party (the target is a regular
// file), so the hold lasts as long as the bytes take; and once a signal has waited
// kSignalPatience, the write stops and the old bytes go back whenever they are fewer than
// the new ones still to write, so the signal waits at most that, plus the shorter way to
// a whole file.
DosCode CopyInPlace(int from, const std::string& target) {
  const off_t size = lseek(from, 0, SEEK_END);
  if (size < 0) return kWriteFault;
  const int to = open(target.c_str(), O_RDWR | O_CLOEXEC);
  if (to < 0) return CodeForHostError(errno, target);
  std::vector<char> old;
  const bool kept = ReadWhole(to, old);
  const ending_signals::Held held;
  std::optional<std::chrono::steady_clock::time_point> signalled;
  const auto give_way = [&](off_t copied) {
    if (!ending_signals::Pending()) return false;
    if (!signalled) signalled = std::chrono::steady_clock::now();
    return std::chrono::steady_clock::now() - *signalled >= kSignalPatience &&
           size - copied > static_cast<off_t>(old.size());
  };
  const bool reserved = kept && (size == 0 || posix_fallocate(to, 0, size) == 0);
  const bool copied =
      reserved && CopyContent(from, to, size, give_way) && ftruncate(to, size) == 0 && Synced(to);
  // A copy cut short has overwritten part of the old content; a reservation or copy cut
  // short may have grown the file.
  if (reserved && !copied) WriteAt(to, old.data(), old.size(), 0);
  if (kept && !copied && ftruncate(to, static_cast<off_t>(old.size())) != 0) errno = 0;
  return close(to) == 0 && copied ? kSuccess : kWriteFault;
}

// Gives the unnamed replacement a hidden name beside its target, through the link the
// process's descriptor table offers; where that is missing (no /proc), the content is
// copied to a new named file instead. The ending signals are held while it has the name.
bool NameBeside(HostReplacement& r) {
  const std::string descriptor = "/proc/self/fd/" + std::to_string(r.fd);
  ending_signals::Hold();
  for (int attempt = 0; attempt < 100; ++attempt) {
    r.named = HiddenName(r.target, std::to_string(getpid()) + "." + std::to_string(attempt));
    if (linkat(AT_FDCWD, descriptor.c_str(), AT_FDCWD, r.named.c_str(), AT_SYMLINK_FOLLOW) == 0) return true;
    if (errno != EEXIST) break;
  }
  r.named.clear();
  ending_signals::Release();
  const off_t size = lseek(r.fd, 0, SEEK_END);
  std::string named;
  const int copy = size < 0 ? -1 : CreateNamedBeside(r.target, named);
  if (copy < 0) return false;
  const bool copied = CopyContent(r.fd, copy, size) && Synced(copy);
  close(r.fd);
  r.fd = copy;
  r.named = named;
  return copied;
}

}  // namespace

DosCode BeginReplacement(const std::string& host, HostReplacement& r) {
  r = HostReplacement{};
  r.target = host;
  r.fd = open(DirectoryOf(r.target).c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  // File systems without unnamed files answer EOPNOTSUPP (EISDIR on old kernels).
  if (r.fd < 0 && (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL)) {
    r.fd = CreateNamedBeside(r.target, r.named);
  }
  if (r.fd >= 0) return kSuccess;
  // A directory that takes no new file does not stop the user saving a file in it they
  // may write: the content is then gathered elsewhere, to be written in place.
  const int refused = errno;
  if ((refused == EACCES || refused == EPERM) && MayRewriteInPlace(r.target)) {
    r.fd = OpenUnnamedElsewhere();
    r.in_place = r.fd >= 0;
  }
  return r.fd >= 0 ? kSuccess : CodeForHostError(refused, r.target);
}

DosCode FinishReplacement(HostReplacement& r) {
  struct stat old;
  const bool exists = stat(r.target.c_str(), &old) == 0;
  if (r.in_place || (exists && old.st_nlink > 1)) {
    const DosCode code = CopyInPlace(r.fd, r.target);
    DropReplacement(r);
    return code;
  }
  TakePermissions(r.fd, exists ? &old : nullptr);
  if (!Synced(r.fd) || (r.named.empty() && !NameBeside(r))) {
    DropReplacement(r);
    return kWriteFault;
  }
  const bool closed = close(r.fd) == 0;
  r.fd = -1;
  if (!closed || rename(r.named.c_str(), r.target.c_str()) != 0) {
    const DosCode code = closed ? CodeForHostError(errno, r.target) : kWriteFault;
    DropReplacement(r);
    return code;
  }
  r.named.clear();
  ending_signals::Release();
  return kSuccess;
}

void DropReplacement(HostReplacement& r) {
  if (r.fd >= 0) close(r.fd);
  r.fd = -1;
  if (r.named.empty()) return;
  unlink(r.named.c_str());
  r.named.clear();
  ending_signals::Release();
}

}  // namespace velkore::machine::dos
