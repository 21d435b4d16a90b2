/*
 * Walks a host path name by name from a queue, calling lstat on each. A link's target is pushed
 * onto the front of the queue, so nested links resolve in place. The number of links followed is
 * capped, and a link in a shared sticky directory is followed only when it belongs to the
 * effective user or to the directory's owner.
 */
#include "host_links.h"

#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <deque>
#include <string_view>

namespace velkore::machine::dos {
namespace {

// As many as the kernel follows in one path.
constexpr int kMostLinks = 40;

// A link in a sticky directory that anyone may write could be another user's, planted
// there to lead the follower's write to a file of the follower's own.
bool MayFollow(const struct stat& link, const std::string& directory) {
  struct stat holder;
  if (stat(directory.c_str(), &holder) != 0) return false;
  // Only a directory that is both sticky and writable by others restricts links; in any other
  // directory links are followed freely.
  const bool shared = (holder.st_mode & S_ISVTX) != 0 && (holder.st_mode & S_IWOTH) != 0;
  return !shared || link.st_uid == geteuid() || link.st_uid == holder.st_uid;
}

std::string Below(const std::string& directory, const std::string& name) {
  return directory == "/" ? "/" + name : directory + "/" + name;
}

std::string Above(const std::string& path) {
  const auto slash = path.find_last_of('/');
  // A path with no slash past the root climbs to "/": Above("/a") and Above("/") both give "/", so
  // ".." never leaves the root.
  return slash == 0 || slash == std::string::npos ? "/" : path.substr(0, slash);
}

// Puts the names of `path` before those still to follow.
void PutFirst(std::string_view path, std::deque<std::string>& names) {
  std::deque<std::string> first;
  for (std::size_t start = 0; start < path.size();) {
    const std::size_t end = std::min(path.find('/', start), path.size());
    // Empty parts from doubled or trailing slashes are skipped, so "a//b/" gives "a" and "b".
    if (end > start) first.emplace_back(path.substr(start, end - start));
    start = end + 1;
  }
  names.insert(names.begin(), first.begin(), first.end());
}

std::string WorkingDirectory() {
  char buffer[PATH_MAX];
  return getcwd(buffer, sizeof buffer) != nullptr ? buffer : "/";
}

}  // namespace

int FollowLinks(const std::string& path, std::string& resolved) {
  std::deque<std::string> names;
  PutFirst(path, names);
  resolved = path.starts_with('/') ? "/" : WorkingDirectory();
  for (int links = 0; !names.empty();) {
    const std::string name = std::move(names.front());
    names.pop_front();
    if (name == ".") continue;
    if (name == "..") {
      resolved = Above(resolved);
      continue;
    }
    const std::string next = Below(resolved, name);
    struct stat entry;
    // Once a part cannot be looked at, it and every remaining name are appended unresolved, and
    // the walk still reports success.
    if (lstat(next.c_str(), &entry) != 0) {
      resolved = next;
      for (const std::string& rest : names) resolved = Below(resolved, rest);
      return 0;
    }
    if (!S_ISLNK(entry.st_mode)) {
      resolved = next;
      continue;
    }
    if (++links > kMostLinks) return ELOOP;
    if (!MayFollow(entry, resolved)) {
      resolved = next;
      return EACCES;
    }
    char target[PATH_MAX];
    const ssize_t length = readlink(next.c_str(), target, sizeof target);
    if (length < 0) return errno;
    // A read that fills the whole buffer may have been cut short, so it is refused.
    if (static_cast<std::size_t>(length) == sizeof target) return ENAMETOOLONG;
    const std::string_view leads_to(target, static_cast<std::size_t>(length));
    // A relative target is resolved from the link's own directory, which `resolved` still holds
    // because it was never set to `next`.
    if (leads_to.starts_with('/')) resolved.assign(1, '/');
    PutFirst(leads_to, names);
  }
  return 0;
}

}  // namespace velkore::machine::dos
