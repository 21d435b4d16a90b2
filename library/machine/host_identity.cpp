/*
 * Answers whether DOS paths reach the same host file, and whether one lies inside another's
 * directory. Each path is first resolved to its host path through ResolvePath. SameHostFile
 * compares stat's device and inode, so both files must exist. StaysInside compares canonical paths
 * part by part, and the last parts of the path may not exist yet.
 */
#include "host_identity.h"

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "dos_drives.h"

namespace velkore::machine::dos {
namespace {

namespace fs = std::filesystem;

bool HostOf(std::string_view dos_path, std::string& host) {
  const HostPath resolved = ResolvePath(dos_path);
  host = resolved.host;
  return resolved.error == kSuccess;
}

// The real path of the deepest part of `host` that exists, with the parts that do not
// exist yet added back behind it.
fs::path RealPathAsFarAsItExists(const fs::path& host) {
  std::error_code error;
  fs::path existing = host;
  fs::path missing;
  // This climbs toward the root while the path is missing. For /a/b/c where only /a exists, it
  // stops with existing /a and missing b/c.
  while (!fs::exists(fs::symlink_status(existing, error)) && existing.has_relative_path()) {
    missing = missing.empty() ? existing.filename() : existing.filename() / missing;
    existing = existing.parent_path();
  }
  fs::path real = fs::canonical(existing, error);
  if (error) return {};
  return missing.empty() ? real : real / missing;
}

}  // namespace

bool SameHostFile(std::string_view a, std::string_view b) {
  std::string host_a, host_b;
  struct stat info_a, info_b;
  return HostOf(a, host_a) && HostOf(b, host_b) && stat(host_a.c_str(), &info_a) == 0 &&
         stat(host_b.c_str(), &info_b) == 0 && info_a.st_dev == info_b.st_dev &&
         info_a.st_ino == info_b.st_ino;
}

bool StaysInside(std::string_view dir, std::string_view path) {
  std::string host_dir, host_path;
  if (!HostOf(dir, host_dir) || !HostOf(path, host_path)) return false;
  std::error_code error;
  const fs::path real_dir = fs::canonical(host_dir, error);
  const fs::path real_path = RealPathAsFarAsItExists(host_path);
  if (error || real_path.empty()) return false;
  const auto [dir_end, path_at] =
      std::mismatch(real_dir.begin(), real_dir.end(), real_path.begin(), real_path.end());
  // The path is inside when every part of real_dir leads real_path. A path equal to the directory
  // itself also counts as inside.
  return dir_end == real_dir.end();
}

}  // namespace velkore::machine::dos
