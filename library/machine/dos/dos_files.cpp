#include "dos_files.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <ctime>
#include <string>
#include <memory>

#include "disk_file.h"
#include "dos_drives.h"
#include "host_directory_cache.h"
#include "host_links.h"
#include "host_replacement.h"
#include "program_home.h"
#include "read_only_attribute.h"
#include "standard_output.h"

namespace velkore::machine::dos {
namespace {

constexpr Handle kFirstProgramHandle = 5;
constexpr int kHandleCount = 255;

// A handle's host file. Files on disk go through a DiskFile (buffers and the DOS file
// pointer); streams (the standard handles, devices, pipes) are read and written directly.
struct OpenFileEntry {
  int fd = -1;
  std::string host;
  std::unique_ptr<DiskFile> disk;
  std::unique_ptr<HostReplacement> replacement;  // for a replacement, where it stands
};

std::array<OpenFileEntry, kHandleCount> g_handles = [] {
  std::array<OpenFileEntry, kHandleCount> handles{};
  for (int standard = 0; standard < 3; ++standard) handles[standard].fd = standard;
  return handles;
}();

OpenFileEntry* Entry(Handle handle) {
  if (handle >= kHandleCount || g_handles[handle].fd < 0) return nullptr;
  return &g_handles[handle];
}

// Gives `fd` the first free handle, going through `disk` when it is a file on disk.
DosCode Install(int fd, const std::string& host, std::unique_ptr<DiskFile> disk, Handle& handle,
                std::unique_ptr<HostReplacement> replacement = nullptr) {
  for (Handle h = kFirstProgramHandle; h < kHandleCount; ++h) {
    if (g_handles[h].fd < 0) {
      g_handles[h] = {fd, host, std::move(disk), std::move(replacement)};
      handle = h;
      return kSuccess;
    }
  }
  if (replacement) {
    DropReplacement(*replacement);
  } else {
    close(fd);
  }
  return kTooManyOpenFiles;
}

DosCode Adopt(int fd, const std::string& host, Handle& handle,
              std::unique_ptr<HostReplacement> replacement = nullptr) {
  struct stat info;
  std::unique_ptr<DiskFile> disk;
  if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
    disk = std::make_unique<DiskFile>(fd, (fcntl(fd, F_GETFL) & O_ACCMODE) != O_RDONLY);
  }
  return Install(fd, host, std::move(disk), handle, std::move(replacement));
}

bool g_open_without_waiting = false;

// open(2), but where opening must not wait (a FIFO without a writer or reader), as
// NeverWaitToOpen asks; the descriptor then blocks again, so reads and writes wait for
// their data as they always do.
int OpenHostFile(const std::string& host, int flags, mode_t permissions = 0) {
  const int fd = open(host.c_str(), flags | O_CLOEXEC | (g_open_without_waiting ? O_NONBLOCK : 0), permissions);
  if (fd >= 0 && g_open_without_waiting) fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}

bool IsDirectory(const std::string& host) {
  struct stat info;
  return stat(host.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}


// DOS refuses to open a read-only file for writing or to create a file over it.
bool RefusesWriting(const std::string& host) {
  struct stat info;
  return stat(host.c_str(), &info) == 0 && !S_ISDIR(info.st_mode) && IsReadOnly(host, info);
}

// The host file a read of `host` finds: an installed program's default stands in for a
// file missing from the user's directory (program_home.h).
std::string ReadableHost(const std::string& host) {
  std::string installed = program_home::InstalledCounterpart(host);
  return installed.empty() ? host : installed;
}

// The path a new file at `path` takes, the user's directory made first when it goes there.
HostPath ResolveForCreating(std::string_view path) {
  const HostPath target = ResolvePath(path);
  return target.error == kSuccess && program_home::MakeDirectoryFor(target.host)
             ? ResolvePath(path)
             : target;
}

DosCode OpenHost(std::string_view path, int flags, std::uint8_t attributes, Handle& handle) {
  handle = 0;
  HostPath target = (flags & O_CREAT) ? ResolveForCreating(path) : ResolvePath(path);
  if (target.error != kSuccess) return target.error;
  if ((flags & O_ACCMODE) == O_RDONLY) target.host = ReadableHost(target.host);
  if (IsDirectory(target.host)) return kAccessDenied;
  if ((flags & O_ACCMODE) != O_RDONLY && RefusesWriting(target.host)) return kAccessDenied;
  const mode_t permissions = (attributes & kAttrReadOnly) ? 0444 : 0666;
  const int fd = OpenHostFile(target.host, flags, permissions);
  if (fd >= 0 && (flags & O_CREAT)) NoteEntryAdded(target.host);
  if (fd < 0) {
    return errno == EEXIST && (flags & O_EXCL) ? kFileExists : CodeForHostError(errno, target.host);
  }
  return Adopt(fd, target.host, handle);
}

}  // namespace

bool IsReadOnly(const std::string& host, const struct stat& info) {
  return (info.st_mode & 0222) == 0 || (access(host.c_str(), W_OK) != 0 && errno == EACCES);
}

DosCode CreateFile(std::string_view path, std::uint8_t attributes, Handle& handle) {
  return OpenHost(path, O_RDWR | O_CREAT | O_TRUNC, attributes, handle);
}

DosCode CreateNewFile(std::string_view path, std::uint8_t attributes, Handle& handle) {
  return OpenHost(path, O_RDWR | O_CREAT | O_EXCL, attributes, handle);
}

DosCode OpenFile(std::string_view path, std::uint8_t mode, Handle& handle) {
  static constexpr int kAccess[] = {O_RDONLY, O_WRONLY, O_RDWR};
  if ((mode & 7) > kOpenReadWrite) {
    handle = 0;
    return kInvalidAccess;
  }
  return OpenHost(path, kAccess[mode & 7], 0, handle);
}

namespace {

// The replacement of a regular file, beside `host`, the name its links lead to
// (host_replacement.h).
DosCode CreateBeside(const std::string& host, Handle& handle) {
  auto replacement = std::make_unique<HostReplacement>();
  const DosCode code = BeginReplacement(host, *replacement);
  if (code != kSuccess) return code;
  const int fd = replacement->fd;
  const std::string target = replacement->target;
  return Adopt(fd, target, handle, std::move(replacement));
}

// A character device or a FIFO (or a link to one: /dev/stdout, /proc/self/fd/1) takes
// the bytes as they come; a regular file put in its place would destroy the node.
DosCode OpenToWriteThrough(const std::string& host, Handle& handle) {
  const int fd = OpenHostFile(host, O_WRONLY);
  if (fd < 0) return CodeForHostError(errno, host);
  return Adopt(fd, host, handle);
}

}  // namespace

DosCode CreateReplacement(std::string_view path, Handle& handle) {
  handle = 0;
  const HostPath target = ResolveForCreating(path);
  if (target.error != kSuccess) return target.error;
  // Every link on the way is checked before anything follows one (host_links.h).
  std::string followed;
  if (const int refused = FollowLinks(target.host, followed); refused != 0) {
    return CodeForHostError(refused, followed);
  }
  struct stat info;
  if (stat(target.host.c_str(), &info) != 0) return CreateBeside(followed, handle);
  if (S_ISDIR(info.st_mode) || IsReadOnly(target.host, info)) return kAccessDenied;
  if (S_ISREG(info.st_mode)) return CreateBeside(followed, handle);
  if (S_ISCHR(info.st_mode) || S_ISFIFO(info.st_mode)) return OpenToWriteThrough(target.host, handle);
  return kAccessDenied;  // a block device or a socket is no place for a program's file
}

DosCode CommitReplacement(Handle handle) {
  OpenFileEntry* entry = Entry(handle);
  if (entry == nullptr) return kInvalidHandle;
  if (!entry->replacement) return CloseFile(handle);  // written through
  const bool flushed = entry->disk->Flush();
  const std::unique_ptr<HostReplacement> replacement = std::move(entry->replacement);
  *entry = {};
  if (flushed) return FinishReplacement(*replacement);
  DropReplacement(*replacement);
  return kWriteFault;
}

DosCode AbandonReplacement(Handle handle) {
  OpenFileEntry* entry = Entry(handle);
  if (entry == nullptr) return kInvalidHandle;
  // What went through to a device or FIFO cannot be taken back.
  if (!entry->replacement) return CloseFile(handle);
  DropReplacement(*entry->replacement);
  *entry = {};
  return kSuccess;
}

DosCode CloseFile(Handle handle) {
  OpenFileEntry* entry = Entry(handle);
  if (entry == nullptr) return kInvalidHandle;
  if (entry->replacement) return AbandonReplacement(handle);
  if (handle < kFirstProgramHandle) return kSuccess;
  const bool flushed = !entry->disk || entry->disk->Flush();
  const int result = close(entry->fd);
  const int error = errno;
  *entry = {};
  return flushed && (result == 0 || error == EINTR) ? kSuccess : kWriteFault;
}

namespace {

// A FIFO opened without waiting may have no writer yet, and reading it then would find
// its end at once: the read waits for the writer's first bytes (or its end) instead, as
// the open would have waited for it.
void AwaitFifoWriter(const OpenFileEntry& entry) {
  struct stat info;
  if (!g_open_without_waiting || fstat(entry.fd, &info) != 0 || !S_ISFIFO(info.st_mode)) return;
  pollfd wanted{entry.fd, POLLIN, 0};
  while (poll(&wanted, 1, -1) < 0 && errno == EINTR) {
  }
}

DosCode ReadStream(OpenFileEntry& entry, char* bytes, std::uint32_t count, std::uint32_t& done,
                   bool whole) {
  AwaitFifoWriter(entry);
  while (done < count) {
    const ssize_t got = read(entry.fd, bytes + done, count - done);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return errno == EBADF || errno == EISDIR ? kAccessDenied : kReadFault;
    if (got == 0) break;
    done += static_cast<std::uint32_t>(got);
    // Like DOS reading the console, a terminal or pipe gives what has arrived so far.
    if (!whole) break;
  }
  return kSuccess;
}

DosCode WriteStream(const OpenFileEntry& entry, const char* bytes, std::uint32_t count,
                    std::uint32_t& done) {
  if (entry.fd == STDOUT_FILENO) {
    const HostWriteResult result = WriteStandardOutput(bytes, count);
    done = static_cast<std::uint32_t>(result.written);
    return WriteCode(result);
  }
  // Standard error comes after what standard output has gathered, as the user would see
  // the two on a terminal.
  if (entry.fd == STDERR_FILENO) FlushStandardOutput();
  const HostWriteResult result = WriteWhole(
      count, [&](std::size_t from) { return write(entry.fd, bytes + from, count - from); });
  done = static_cast<std::uint32_t>(result.written);
  return WriteCode(result);
}

}  // namespace

DosCode ReadFile(Handle handle, void* buffer, std::uint32_t count, std::uint32_t& done) {
  done = 0;
  OpenFileEntry* entry = Entry(handle);
  if (entry == nullptr) return kInvalidHandle;
  auto* bytes = static_cast<char*>(buffer);
  if (entry->disk) return entry->disk->Read(bytes, count, done);
  // Whoever is asked for input sees the output that asked for it.
  FlushStandardOutput();
  return ReadStream(*entry, bytes, count, done, handle >= kFirstProgramHandle);
}

DosCode WriteFile(Handle handle, const void* buffer, std::uint32_t count, std::uint32_t& done) {
  done = 0;
  OpenFileEntry* entry = Entry(handle);
  if (entry == nullptr) return kInvalidHandle;
  const auto* bytes = static_cast<const char*>(buffer);
  if (entry->disk) return entry->disk->Write(bytes, count, done);
  return WriteStream(*entry, bytes, count, done);
}

DosCode CopyFileData(Handle from, Handle to, std::uint32_t count, std::uint32_t& done,
                     bool& ended) {
  done = 0;
  ended = false;
  OpenFileEntry* source = Entry(from);
  OpenFileEntry* target = Entry(to);
  if (source == nullptr || target == nullptr) return kInvalidHandle;
  if (!source->disk || !target->disk) return kInvalidFunction;
  return target->disk->CopyFrom(*source->disk, count, done, ended);
}

DosCode TruncateFile(Handle handle) {
  OpenFileEntry* entry = Entry(handle);
  if (entry == nullptr) return kInvalidHandle;
  if (entry->disk) return entry->disk->TruncateHere();
  const off_t position = lseek(entry->fd, 0, SEEK_CUR);
  if (position < 0 || ftruncate(entry->fd, position) != 0) {
    return errno == EINVAL || errno == EBADF ? kAccessDenied : kWriteFault;
  }
  return kSuccess;
}

DosCode DeleteFile(std::string_view path) {
  const HostPath target = ResolvePath(path);
  if (target.error != kSuccess) return target.error;
  if (IsDirectory(target.host)) return kAccessDenied;
  if (unlink(target.host.c_str()) != 0) return CodeForHostError(errno, target.host);
  NoteEntryRemoved(target.host);
  return kSuccess;
}

DosCode SeekFile(Handle handle, SeekOrigin origin, std::int32_t offset, std::uint32_t& position) {
  position = 0;
  OpenFileEntry* entry = Entry(handle);
  if (entry == nullptr) return kInvalidHandle;
  const auto index = static_cast<std::uint8_t>(origin);
  if (index > 2) return kInvalidFunction;
  if (!entry->disk) {
    static constexpr int kWhence[] = {SEEK_SET, SEEK_CUR, SEEK_END};
    const off_t result = lseek(entry->fd, offset, kWhence[index]);
    if (result < 0) return errno == ESPIPE ? kInvalidHandle : kSeekError;
    position = DosFileSize(result);
    return kSuccess;
  }
  DiskFile& disk = *entry->disk;
  const off_t base = origin == SeekOrigin::kStart     ? 0
                     : origin == SeekOrigin::kCurrent ? disk.Position()
                                                      : disk.Size();
  if (!disk.Seek(base + offset)) return kSeekError;
  position = DosFileSize(disk.Position());
  return kSuccess;
}

DosCode GetFileAttributes(std::string_view path, std::uint8_t& attributes) {
  attributes = 0;
  const HostPath target = ResolvePath(path);
  if (target.error != kSuccess) return target.error;
  const std::string host = ReadableHost(target.host);
  struct stat info;
  if (stat(host.c_str(), &info) != 0) return CodeForHostError(errno, host);
  if (S_ISDIR(info.st_mode)) attributes |= kAttrDirectory;
  else attributes |= kAttrArchive;
  // An installed default is never read-only to the program: writing it makes the user's copy.
  const bool stands_in = host != target.host;
  if (!S_ISDIR(info.st_mode) && !stands_in && IsReadOnly(host, info)) attributes |= kAttrReadOnly;
  const auto slash = host.find_last_of('/');
  if (host.compare(slash + 1, 1, ".") == 0) attributes |= kAttrHidden;
  return kSuccess;
}

// Only the read-only bit has a host meaning: it takes away (or gives back) write access.
DosCode SetFileAttributes(std::string_view path, std::uint8_t attributes) {
  const HostPath target = ResolvePath(path);
  if (target.error != kSuccess) return target.error;
  struct stat info;
  if (stat(target.host.c_str(), &info) != 0) return CodeForHostError(errno, target.host);
  if (attributes & (kAttrVolume | kAttrDirectory)) return kAccessDenied;
  mode_t mode = info.st_mode & 07777;
  if (attributes & kAttrReadOnly) {
    mode &= ~mode_t(0222);
  } else {
    mode |= S_IWUSR;
  }
  if (mode != (info.st_mode & 07777) && chmod(target.host.c_str(), mode) != 0) {
    return CodeForHostError(errno, target.host);
  }
  return kSuccess;
}

DosCode RenameFile(std::string_view from, std::string_view to) {
  const HostPath source = ResolvePath(from);
  const HostPath target = ResolvePath(to);
  if (source.error != kSuccess) return source.error;
  if (target.error != kSuccess) return target.error;
  if (source.drive != target.drive) return kNotSameDevice;
  struct stat info;
  if (stat(source.host.c_str(), &info) != 0) return CodeForHostError(errno, source.host);
  // DOS never replaces an existing file when renaming.
  if (lstat(target.host.c_str(), &info) == 0) return kAccessDenied;
  if (rename(source.host.c_str(), target.host.c_str()) != 0) return CodeForHostError(errno, target.host);
  NoteEntryRemoved(source.host);
  NoteEntryAdded(target.host);
  return kSuccess;
}

DosCode GetFileTime(Handle handle, std::uint32_t& packed) {
  packed = 0;
  OpenFileEntry* entry = Entry(handle);
  if (entry == nullptr) return kInvalidHandle;
  if (entry->disk) entry->disk->Flush();
  struct stat info;
  if (fstat(entry->fd, &info) != 0) return kInvalidHandle;
  packed = PackDosTime(info.st_mtime);
  return kSuccess;
}

DosCode SetFileTime(Handle handle, std::uint32_t packed) {
  OpenFileEntry* entry = Entry(handle);
  if (entry == nullptr) return kInvalidHandle;
  // Bytes still to be written would change the time again when they go to the disk.
  if (entry->disk) entry->disk->Flush();
  const struct timespec times[2] = {{0, UTIME_OMIT}, {static_cast<time_t>(UnpackDosTime(packed)), 0}};
  return futimens(entry->fd, times) == 0 ? kSuccess : kAccessDenied;
}

std::uint32_t DosFileSize(std::int64_t host_size) {
  return static_cast<std::uint32_t>(std::min<std::int64_t>(host_size, 0xFFFFFFFF));
}

DosCode CommitFile(Handle handle) {
  OpenFileEntry* entry = Entry(handle);
  if (entry == nullptr) return kInvalidHandle;
  return !entry->disk || entry->disk->Flush() ? kSuccess : kWriteFault;
}

DosCode MakeDirectory(std::string_view path) {
  const HostPath target = ResolvePath(path);
  if (target.error != kSuccess) return target.error;
  if (mkdir(target.host.c_str(), 0777) != 0) {
    return errno == ENOENT ? kPathNotFound : CodeForHostError(errno, target.host);
  }
  NoteEntryAdded(target.host);
  return kSuccess;
}

DosCode RemoveDirectory(std::string_view path) {
  const HostPath target = ResolvePath(path);
  if (target.error != kSuccess) return target.error;
  if (rmdir(target.host.c_str()) != 0) {
    return errno == ENOENT || errno == ENOTDIR ? kPathNotFound : CodeForHostError(errno, target.host);
  }
  NoteEntryRemoved(target.host);
  return kSuccess;
}

std::uint32_t PackDosTime(std::int64_t host_seconds) {
  const time_t seconds = static_cast<time_t>(host_seconds);
  struct tm local;
  if (localtime_r(&seconds, &local) == nullptr || local.tm_year < 80) {
    return (1u << 5 | 1u) << 16;  // 1 January 1980, midnight
  }
  if (local.tm_year > 207) {  // the last moment a packed time can hold: 31 December 2107
    local.tm_year = 207;
    local.tm_mon = 11;
    local.tm_mday = 31;
    local.tm_hour = 23;
    local.tm_min = 59;
    local.tm_sec = 59;
  }
  const std::uint32_t date = std::uint32_t(local.tm_year - 80) << 9 |
                             std::uint32_t(local.tm_mon + 1) << 5 | std::uint32_t(local.tm_mday);
  const std::uint32_t time = std::uint32_t(local.tm_hour) << 11 | std::uint32_t(local.tm_min) << 5 |
                             std::uint32_t(local.tm_sec / 2);
  return date << 16 | time;
}

std::int64_t UnpackDosTime(std::uint32_t packed) {
  struct tm local {};
  local.tm_year = int(packed >> 25) + 80;
  local.tm_mon = int(packed >> 21 & 15) - 1;
  local.tm_mday = int(packed >> 16 & 31);
  local.tm_hour = int(packed >> 11 & 31);
  local.tm_min = int(packed >> 5 & 63);
  local.tm_sec = int(packed & 31) * 2;
  local.tm_isdst = -1;
  return mktime(&local);
}

void NeverWaitToOpen() { g_open_without_waiting = true; }

bool IsDevice(Handle handle) {
  const OpenFileEntry* entry = Entry(handle);
  return entry != nullptr && !entry->disk;
}

bool IsCharacterDevice(Handle handle) {
  const OpenFileEntry* entry = Entry(handle);
  struct stat status {};
  return entry != nullptr && fstat(entry->fd, &status) == 0 && S_ISCHR(status.st_mode);
}

void HoldStandardDescriptors() {
  for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
    // open() takes the lowest free descriptor, which is this one.
    if (fcntl(fd, F_GETFD) < 0 && errno == EBADF) open("/dev/null", O_RDONLY);
  }
}

void CloseAllFiles() {
  FlushStandardOutput();
  for (Handle h = kFirstProgramHandle; h < kHandleCount; ++h) {
    // A replacement not committed is abandoned.
    if (g_handles[h].fd >= 0) CloseFile(h);
  }
}

DosCode AdoptDescriptor(int fd, const std::string& host, Handle& handle) {
  return Adopt(fd, host, handle);
}

DosCode AdoptNewFile(int fd, const std::string& host, Handle& handle) {
  return Install(fd, host, std::make_unique<DiskFile>(fd, true, 0), handle);
}

}  // namespace velkore::machine::dos
