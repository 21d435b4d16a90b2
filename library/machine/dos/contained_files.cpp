#include "contained_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <map>
#include <string>
#include <vector>

#include "dos_drives.h"
#include "host_directory_cache.h"
#include "host_names.h"

namespace velkore::machine::dos {
namespace {

// A file being written below its directory.
struct Contained {
  int directory = -1;    // the directory it goes in, held open
  int fd = -1;           // the file written, owned by the handle
  std::string written;   // its name while it is written
  std::string name;      // the name it takes
  std::string listing;   // the directory's host path, for the directory cache
  mode_t mode = 0;       // its permissions, before the attributes
};

std::map<Handle, Contained> g_contained;

std::string Join(const std::string& directory, const std::string& name) {
  return directory.back() == '/' ? directory + name : directory + "/" + name;
}

// The parts of a relative DOS path; "." parts are dropped.
std::vector<std::string> PartsOf(std::string_view path) {
  std::vector<std::string> parts;
  std::string part;
  for (const char c : std::string(path) + '\\') {
    if (c != '\\' && c != '/') {
      part += c;
    } else if (!part.empty()) {
      if (part != ".") parts.push_back(part);
      part.clear();
    }
  }
  return parts;
}

// The host spelling of the DOS name `part` in the held `directory`, whose path is `path`.
std::string Spelling(int directory, const std::string& path, const std::string& part) {
  const std::string host = HostNameOfDos(part);
  struct stat info;
  if (fstatat(directory, host.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0) return host;
  // The listing is looked up by path, which someone may have swapped meanwhile: it only
  // picks a spelling, and whatever it picks is opened in the held directory.
  const std::string match = CaseInsensitiveEntry(path, host);
  return match.empty() ? host : match;
}

// A part that is a link, or no directory, where a directory must be: O_NOFOLLOW answers
// ELOOP for a link, O_DIRECTORY ENOTDIR for a file.
DosCode CodeFor(int error, const std::string& path) {
  return error == ELOOP || error == ENOTDIR ? kAccessDenied : CodeForHostError(error, path);
}

// The directory `name` in `directory`, made when missing; -1 (errno set) when it cannot be
// opened without following a link.
int OpenDirectoryIn(int directory, const std::string& path, const std::string& name) {
  constexpr int kFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
  const int fd = openat(directory, name.c_str(), kFlags);
  if (fd >= 0 || errno != ENOENT) return fd;
  if (mkdirat(directory, name.c_str(), 0777) == 0) {
    NoteEntryAdded(Join(path, name));
  } else if (errno != EEXIST) {
    return -1;
  }
  return openat(directory, name.c_str(), kFlags);
}

// A new file under a hidden name beside `name` (".NAME.XXXXXX"); -1 (errno set) when none
// can be made.
int OpenBeside(int directory, const std::string& name, std::string& written) {
  static unsigned counter = 0;
  for (int attempt = 0; attempt < 100; ++attempt) {
    const unsigned long mark = static_cast<unsigned long>(getpid()) * 7919 + ++counter * 104729 +
                               static_cast<unsigned long>(std::clock());
    written = "." + name.substr(0, 200) + "." + std::to_string(mark % 1000000007);
    const int fd = openat(directory, written.c_str(),
                          O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

// The permissions a newly created file gets.
mode_t NewFileMode() {
  const mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

// Makes the file that will take the last part of the name in the held directory (see the
// header for what is refused); the handle then owns `file.directory` too. What stands
// under the name is only looked at, never opened, so nothing there can make it wait.
DosCode OpenFileIn(Contained file, Handle& handle) {
  const char* name = file.name.c_str();
  struct stat info;
  const bool exists = fstatat(file.directory, name, &info, AT_SYMLINK_NOFOLLOW) == 0;
  file.mode = NewFileMode();
  if (exists) {
    if (!S_ISREG(info.st_mode) || (info.st_mode & 0222) == 0 ||
        faccessat(file.directory, name, W_OK, AT_EACCESS) != 0) {
      return kAccessDenied;
    }
    // A regular file keeps its permissions.
    file.mode = info.st_mode & 07777;
  }
  file.fd = OpenBeside(file.directory, file.name, file.written);
  if (file.fd < 0) return CodeFor(errno, file.listing);
  const DosCode code = AdoptDescriptor(file.fd, Join(file.listing, file.name), handle);
  if (code != kSuccess) {
    unlinkat(file.directory, file.written.c_str(), 0);
    return code;
  }
  g_contained[handle] = std::move(file);
  return kSuccess;
}

}  // namespace

DosCode CreateContained(std::string_view dir, std::string_view name, Handle& handle) {
  handle = 0;
  const std::vector<std::string> parts = PartsOf(name);
  if (parts.empty()) return kPathNotFound;
  for (const std::string& part : parts) {
    if (part == "..") return kAccessDenied;
  }
  const HostPath base = ResolvePath(dir.empty() ? std::string_view(".") : dir);
  if (base.error != kSuccess) return base.error;
  StartPathLookup();
  // The directory itself is the one the user named, links and all.
  int directory = open(base.host.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (directory < 0) return CodeForHostError(errno, base.host);
  std::string path = base.host;
  for (std::size_t i = 0; i + 1 < parts.size(); ++i) {
    const std::string spelled = Spelling(directory, path, parts[i]);
    const int next = OpenDirectoryIn(directory, path, spelled);
    const int error = errno;
    close(directory);
    if (next < 0) return CodeFor(error, path);
    directory = next;
    path = Join(path, spelled);
  }
  Contained file;
  file.directory = directory;
  file.name = Spelling(directory, path, parts.back());
  file.listing = path;
  const DosCode code = OpenFileIn(std::move(file), handle);
  if (code != kSuccess) close(directory);
  return code;
}

DosCode CommitContained(Handle handle, std::uint8_t attributes) {
  const auto found = g_contained.find(handle);
  if (found == g_contained.end()) return kInvalidHandle;
  const Contained file = std::move(found->second);
  g_contained.erase(found);
  const mode_t mode = (attributes & kAttrReadOnly) ? file.mode & ~mode_t(0222) : file.mode | S_IWUSR;
  const bool flushed = CommitFile(handle) == kSuccess;
  const bool permitted = fchmod(file.fd, mode) == 0;
  const bool closed = CloseFile(handle) == kSuccess;
  const bool renamed = flushed && permitted && closed &&
                       renameat(file.directory, file.written.c_str(), file.directory, file.name.c_str()) == 0;
  const int error = errno;
  if (renamed) {
    NoteEntryAdded(Join(file.listing, file.name));
  } else {
    unlinkat(file.directory, file.written.c_str(), 0);
  }
  close(file.directory);
  if (renamed) return kSuccess;
  return flushed && closed ? CodeForHostError(error, file.listing) : kWriteFault;
}

DosCode AbandonContained(Handle handle) {
  const auto found = g_contained.find(handle);
  if (found == g_contained.end()) return kInvalidHandle;
  const Contained file = std::move(found->second);
  g_contained.erase(found);
  CloseFile(handle);
  unlinkat(file.directory, file.written.c_str(), 0);
  close(file.directory);
  return kSuccess;
}

}  // namespace velkore::machine::dos
