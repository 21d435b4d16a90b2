/*
 * Finds the state directory from XDG_STATE_HOME, or else from HOME, and reaches it in one way: by
 * a descriptor opened without following a final link and accepted only when the running user owns
 * it. PrivateStateDirectory creates any missing path components before that check, then sets 0700
 * through the descriptor and hands back the DOS form of the path. RemoveOldStateFiles never
 * creates anything. It lists the directory and removes old plain files by name relative to the
 * same descriptor.
 */
#include "user_state.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>

#include "host_directory_cache.h"
#include "host_names.h"

namespace velkore::machine::dos {
namespace {

// 86,400 seconds.
constexpr std::time_t kSecondsPerDay = 24 * 60 * 60;

std::string Setting(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

std::string StateDirectory() {
  std::string base = Setting("XDG_STATE_HOME");
  if (base.empty() || base.front() != '/') {
    const std::string home = Setting("HOME");
    // Unlike the config lookup, HOME must be absolute too, or there is no directory.
    if (home.empty() || home.front() != '/') return {};
    base = home + "/.local/state";
  }
  while (base.size() > 1 && base.back() == '/') base.pop_back();
  return base + "/" SUITE_NAME;
}

// Makes each missing directory of `path` (an absolute path), for the user alone.
void MakeMissingDirectories(const std::string& path) {
  // Starting past the leading slash, /a/b/c tries /a, /a/b, then /a/b/c, the last through substr
  // with npos. A mkdir that fails, as it does on existing parts, is passed over.
  for (std::size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
    const std::string part = path.substr(0, slash);
    if (mkdir(part.c_str(), 0700) == 0) NoteEntryAdded(part);
    if (slash == std::string::npos) return;
  }
}

// The directory opened without following a link in its place; -1 unless it is a
// directory of the running user's.
int OpenOwnDirectory(const std::string& path) {
  const int fd = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return -1;
  struct stat info {};
  // Compared with the effective user id, so a directory of another owner is refused even when it
  // opens.
  if (fstat(fd, &info) != 0 || info.st_uid != geteuid()) {
    close(fd);
    return -1;
  }
  return fd;
}

}  // namespace

std::string PrivateStateDirectory() {
  const std::string directory = StateDirectory();
  if (directory.empty()) return {};
  MakeMissingDirectories(directory);
  const int fd = OpenOwnDirectory(directory);
  if (fd < 0) return {};
  // Changing mode through fd alters the very directory just checked, not whatever the path names
  // by then.
  const bool made_private = fchmod(fd, 0700) == 0;
  close(fd);
  return made_private ? DosTextOfHost(directory) : std::string();
}

void RemoveOldStateFiles(std::string_view prefix, int days) {
  const std::string directory = StateDirectory();
  // A missing directory simply yields nothing to remove.
  const int fd = directory.empty() ? -1 : OpenOwnDirectory(directory);
  if (fd < 0) return;
  // The listing reads through a descriptor of its own; fd stays for the removals.
  const int listed = dup(fd);
  DIR* listing = listed >= 0 ? fdopendir(listed) : nullptr;
  if (listing == nullptr) {
    if (listed >= 0) close(listed);
    close(fd);
    return;
  }
  // With days = 30 the cutoff is now minus 2,592,000 seconds; a file modified exactly at it is
  // kept.
  const std::time_t oldest_kept = std::time(nullptr) - days * kSecondsPerDay;
  while (const dirent* entry = readdir(listing)) {
    const std::string_view name = entry->d_name;
    if (!name.starts_with(prefix)) continue;
    struct stat info {};
    // Without following links, a link is not regular and is skipped, as are "." and "..", which an
    // empty prefix would let through.
    if (fstatat(fd, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(info.st_mode) ||
        info.st_mtime >= oldest_kept) {
      continue;
    }
    // A failed removal is passed over silently.
    if (unlinkat(fd, entry->d_name, 0) == 0) NoteEntryRemoved(directory + "/" + std::string(name));
  }
  closedir(listing);
  close(fd);
}

}  // namespace velkore::machine::dos
