#include "contained_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <map>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "dos_drives.h"
#include "host_directory_cache.h"
#include "host_names.h"

namespace velkore::machine::dos {
namespace {

// Enough for the directories of any block, well below the descriptors a process has.
constexpr std::size_t kHeldDirectories = 64;

std::string Join(const std::string& directory, const std::string& name) {
  return directory.back() == '/' ? directory + name : directory + "/" + name;
}

// The name with its ASCII letters in upper case, as the DOS layer compares names.
std::string Folded(std::string name) {
  for (char& c : name) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return name;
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

// A part that is a link, or no directory, where a directory must be: O_NOFOLLOW answers
// ELOOP for a link, O_DIRECTORY ENOTDIR for a file.
DosCode CodeFor(int error, const std::string& path) {
  return error == ELOOP || error == ENOTDIR ? kAccessDenied : CodeForHostError(error, path);
}

// A held directory: opened without following a link, and its entries once read.
struct Directory {
  int fd = -1;
  std::string path;  // its host path, for messages and the directory cache
  bool listed = false;
  // The host names by their folded form, each list in name order: the first is the
  // spelling the directory cache would answer.
  std::unordered_map<std::string, std::vector<std::string>> entries;

  Directory(int descriptor, std::string host) : fd(descriptor), path(std::move(host)) {}
  ~Directory() { close(fd); }
  Directory(const Directory&) = delete;
  Directory& operator=(const Directory&) = delete;

  // Reads the entries once; a directory that may be searched but not read stays unlisted.
  void List() {
    if (listed) return;
    const int own = openat(fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR* stream = own < 0 ? nullptr : fdopendir(own);
    if (stream == nullptr) {
      if (own >= 0) close(own);
      return;
    }
    listed = true;
    while (const dirent* entry = readdir(stream)) {
      const std::string name = entry->d_name;
      if (name != "." && name != "..") Add(name);
    }
    closedir(stream);
  }

  void Add(const std::string& name) {
    if (!listed) return;
    std::vector<std::string>& spellings = entries[Folded(name)];
    const auto at = std::lower_bound(spellings.begin(), spellings.end(), name);
    if (at == spellings.end() || *at != name) spellings.insert(at, name);
  }

  // The host spelling of the DOS name `part` here, and whether something stands under it.
  std::pair<std::string, bool> Look(const std::string& part) {
    std::string host = HostNameOfDos(part);
    List();
    if (!listed) {
      struct stat info;
      const bool stands =
          fstatat(fd, host.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 || errno != ENOENT;
      return {std::move(host), stands};
    }
    const auto found = entries.find(Folded(host));
    if (found == entries.end()) return {std::move(host), false};
    const std::vector<std::string>& spellings = found->second;
    const bool exact = std::binary_search(spellings.begin(), spellings.end(), host);
    return {exact ? std::move(host) : spellings.front(), true};
  }
};

using Held = std::shared_ptr<Directory>;

// A file being written below its directory.
struct File {
  Held directory;       // the directory it goes in
  int fd = -1;          // the file written, owned by the handle
  std::string written;  // its name while it is written
  std::string name;     // the name it takes
  mode_t mode = 0;      // its permissions, before the attributes
  mode_t created = 0;   // the permissions it was made with
};

}  // namespace

struct ContainedTree::State {
  DosCode top_error = kSuccess;
  std::map<std::string, Held> held;  // by the DOS parts that lead there, "\" between
  std::map<Handle, File> files;
  mode_t umask = 0;
  unsigned long name_seed = 0;
  unsigned name_counter = 0;
  // The last DOS time turned into host time: the files of a block mostly share one, and
  // each turning reads the time zone's file again.
  bool turned = false;
  std::uint32_t last_time = 0;
  time_t last_host_time = 0;

  time_t HostTime(std::uint32_t time) {
    if (!turned || time != last_time) {
      turned = true;
      last_time = time;
      last_host_time = static_cast<time_t>(UnpackDosTime(time));
    }
    return last_host_time;
  }

  // The directory of the first `count` parts: held, or opened (made first when missing
  // and `make` says so). Null with `code` set when it cannot be opened, or with `code` 0
  // when it is missing and not to be made.
  Held Reach(const std::vector<std::string>& parts, std::size_t count, bool make, DosCode& code) {
    code = kSuccess;
    std::string key;
    for (std::size_t i = 0; i < count; ++i) key += (i == 0 ? "" : "\\") + parts[i];
    if (const auto found = held.find(key); found != held.end()) return found->second;
    const Held parent = Reach(parts, count - 1, make, code);
    if (parent == nullptr) return nullptr;
    const Held directory = OpenIn(*parent, parts[count - 1], make, code);
    if (directory == nullptr) return nullptr;
    // The directories of the part of the block already written are seldom needed again.
    if (held.size() >= kHeldDirectories)
      std::erase_if(held, [](const auto& h) { return !h.first.empty(); });
    held.emplace(key, directory);
    return directory;
  }

  Held OpenIn(Directory& parent, const std::string& part, bool make, DosCode& code) {
    constexpr int kFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
    const auto [spelled, stands] = parent.Look(part);
    const std::string path = Join(parent.path, spelled);
    bool made = false;
    if (!stands) {
      if (!make) return nullptr;
      if (mkdirat(parent.fd, spelled.c_str(), 0777) == 0) {
        made = true;
        parent.Add(spelled);
        NoteEntryAdded(path);
      } else if (errno != EEXIST) {
        code = CodeFor(errno, parent.path);
        return nullptr;
      }
    }
    const int fd = openat(parent.fd, spelled.c_str(), kFlags);
    if (fd < 0) {
      code = CodeFor(errno, parent.path);
      return nullptr;
    }
    auto directory = std::make_shared<Directory>(fd, path);
    // One this run made holds nothing yet: no need to read it.
    directory->listed = made;
    return directory;
  }

  int OpenBeside(const Directory& directory, const std::string& name, mode_t mode,
                 std::string& written) {
    for (int attempt = 0; attempt < 100; ++attempt) {
      const unsigned long mark = name_seed + ++name_counter * 104729ul;
      written = "." + name.substr(0, 200) + "." + std::to_string(mark % 1000000007);
      const int fd = openat(directory.fd, written.c_str(),
                            O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
      if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
  }
};

ContainedTree::ContainedTree(std::string_view dir) : state_(std::make_unique<State>()) {
  state_->umask = umask(0);
  umask(state_->umask);
  state_->name_seed =
      static_cast<unsigned long>(getpid()) * 7919 + static_cast<unsigned long>(std::clock());
  const HostPath base = ResolvePath(dir.empty() ? std::string_view(".") : dir);
  if (base.error != kSuccess) {
    state_->top_error = base.error;
    return;
  }
  StartPathLookup();
  const int fd = open(base.host.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    state_->top_error = CodeForHostError(errno, base.host);
    return;
  }
  state_->held.emplace("", std::make_shared<Directory>(fd, base.host));
}

ContainedTree::~ContainedTree() {
  while (!state_->files.empty()) Abandon(state_->files.begin()->first);
}

bool ContainedTree::MayStand(std::string_view name) {
  const std::vector<std::string> parts = PartsOf(name);
  if (state_->top_error != kSuccess || parts.empty()) return true;
  DosCode code = kSuccess;
  const Held directory = state_->Reach(parts, parts.size() - 1, false, code);
  if (directory == nullptr) return code != kSuccess;
  return directory->Look(parts.back()).second;
}

DosCode ContainedTree::Create(std::string_view name, Handle& handle) {
  handle = 0;
  if (state_->top_error != kSuccess) return state_->top_error;
  const std::vector<std::string> parts = PartsOf(name);
  if (parts.empty()) return kPathNotFound;
  for (const std::string& part : parts) {
    if (part == "..") return kAccessDenied;
  }
  DosCode code = kSuccess;
  File file;
  file.directory = state_->Reach(parts, parts.size() - 1, true, code);
  if (file.directory == nullptr) return code;
  const Directory& directory = *file.directory;
  auto [spelled, stands] = file.directory->Look(parts.back());
  file.name = std::move(spelled);
  file.mode = 0666 & ~state_->umask;
  struct stat info;
  // What stands under the name is only looked at, never opened, so nothing there can
  // make this wait.
  if (stands && fstatat(directory.fd, file.name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0) {
    if (!S_ISREG(info.st_mode) || (info.st_mode & 0222) == 0 ||
        faccessat(directory.fd, file.name.c_str(), W_OK, AT_EACCESS) != 0) {
      return kAccessDenied;
    }
    // A regular file keeps its permissions.
    file.mode = info.st_mode & 07777;
  }
  // Made with the permissions it will most likely keep, so that putting it in place
  // seldom needs a change of them.
  const mode_t creating = (file.mode | S_IWUSR) & 0777;
  file.created = creating & ~state_->umask;
  file.fd = state_->OpenBeside(directory, file.name, creating, file.written);
  if (file.fd < 0) return CodeFor(errno, directory.path);
  code = AdoptNewFile(file.fd, Join(directory.path, file.name), handle);
  if (code != kSuccess) {
    unlinkat(directory.fd, file.written.c_str(), 0);
    return code;
  }
  state_->files[handle] = std::move(file);
  return kSuccess;
}

DosCode ContainedTree::Commit(Handle handle, std::uint32_t time, std::uint8_t attributes) {
  const auto found = state_->files.find(handle);
  if (found == state_->files.end()) return kInvalidHandle;
  const File file = std::move(found->second);
  state_->files.erase(found);
  Directory& directory = *file.directory;
  const mode_t mode =
      (attributes & kAttrReadOnly) ? file.mode & ~mode_t(0222) : file.mode | S_IWUSR;
  // The time goes last, after every byte; as SetFileTime's, it is set where the host lets it.
  const bool flushed = CommitFile(handle) == kSuccess;
  const struct timespec times[2] = {{0, UTIME_OMIT}, {state_->HostTime(time), 0}};
  futimens(file.fd, times);
  const bool permitted = mode == file.created || fchmod(file.fd, mode) == 0;
  const bool closed = CloseFile(handle) == kSuccess;
  const bool renamed =
      flushed && permitted && closed &&
      renameat(directory.fd, file.written.c_str(), directory.fd, file.name.c_str()) == 0;
  const int error = errno;
  if (renamed) {
    directory.Add(file.name);
    NoteEntryAdded(Join(directory.path, file.name));
    return kSuccess;
  }
  unlinkat(directory.fd, file.written.c_str(), 0);
  return flushed && closed ? CodeForHostError(error, directory.path) : kWriteFault;
}

DosCode ContainedTree::Abandon(Handle handle) {
  const auto found = state_->files.find(handle);
  if (found == state_->files.end()) return kInvalidHandle;
  const File file = std::move(found->second);
  state_->files.erase(found);
  CloseFile(handle);
  unlinkat(file.directory->fd, file.written.c_str(), 0);
  return kSuccess;
}

}  // namespace velkore::machine::dos
