#include "dos_drives.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "host_directory_cache.h"
#include "host_names.h"

namespace velkore::machine::dos {
namespace {

namespace fs = std::filesystem;

struct Drive {
  bool mapped = false;
  bool cdrom = false;
  std::string root;                  // host directory, canonical
  std::vector<std::string> current;  // parts below the root, spelled as on the host
};

std::array<Drive, kDriveCount> g_drives;
int g_current_drive = 3;

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

std::string UpperCase(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), Upper);
  return text;
}

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                            [](char x, char y) { return Upper(x) == Upper(y); });
}

std::string Join(const std::string& root, const std::vector<std::string>& parts) {
  std::string path = root;
  for (const auto& part : parts) {
    if (path.empty() || path.back() != '/') path += '/';
    path += part;
  }
  return path;
}

std::vector<std::string> SplitParts(std::string_view path) {
  std::vector<std::string> parts;
  std::string part;
  for (char c : path) {
    if (IsSeparator(c)) {
      if (!part.empty()) parts.push_back(part);
      part.clear();
    } else {
      part += c;
    }
  }
  if (!part.empty()) parts.push_back(part);
  return parts;
}

// The host spelling of the DOS name `part` inside `directory`: the exact name when it
// exists (no listing needed), else the first entry that differs only in the case of its
// ASCII letters, else the name as written. Accented letters are not folded: "É" does not
// find "é", as UpperCase leaves them alone too.
std::string HostSpelling(const std::string& directory, const std::string& part) {
  const std::string host = HostNameOfDos(part);
  struct stat info;
  if (lstat(Join(directory, {host}).c_str(), &info) == 0) return host;
  std::string match = CaseInsensitiveEntry(directory, host);
  return match.empty() ? host : match;
}

// Follows the DOS parts of `path` from the host directory `root` + `parts`: "." stays,
// ".." goes back one part but never above `root`, a name is looked up in host spelling.
void WalkParts(const std::string& root, std::string_view path, std::vector<std::string>& parts) {
  for (const auto& part : SplitParts(path)) {
    if (part == ".") continue;
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
      continue;
    }
    parts.push_back(HostSpelling(Join(root, parts), part));
  }
}

bool IsDirectory(const std::string& host) {
  struct stat info;
  return stat(host.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// The drive whose root holds `host` most closely, and the parts of `host` below it.
int DriveHolding(const fs::path& host, std::vector<std::string>& parts) {
  int best = 0;
  std::size_t best_length = 0;
  for (int drive = 1; drive <= kDriveCount; ++drive) {
    const Drive& mount = g_drives[drive - 1];
    if (!mount.mapped) continue;
    const fs::path root(mount.root);
    const auto [root_end, host_end] = std::mismatch(root.begin(), root.end(), host.begin(), host.end());
    if (root_end != root.end()) continue;
    const auto length = mount.root.size();
    if (best == 0 || length > best_length) {
      best = drive;
      best_length = length;
      parts.clear();
      for (auto it = host_end; it != host.end(); ++it) {
        if (!it->empty()) parts.push_back(it->string());
      }
    }
  }
  return best;
}

// "D:\FONTS\My Font.fnt": host-spelled parts below a drive's root in DOS spelling.
std::string DosPathOfParts(int drive, const std::vector<std::string>& parts) {
  std::string dos{static_cast<char>('A' + drive - 1), ':', '\\'};
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) dos += '\\';
    dos += DosNameOfHost(parts[i]);
  }
  return dos;
}

// An absolute host path: its parts are looked up from the host's root as a DOS path's
// are from a drive's, and it belongs to the drive whose root holds it most closely (the
// directory's links followed, as the drive roots are). Outside every drive it fails.
bool ResolveHostPath(std::string_view path, int& drive, std::vector<std::string>& parts) {
  std::vector<std::string> host_parts;
  WalkParts("/", path, host_parts);
  const fs::path host(Join("/", host_parts));
  std::error_code error;
  fs::path directory = fs::weakly_canonical(host.parent_path(), error);
  if (error) return false;
  drive = DriveHolding(directory / host.filename(), parts);
  return drive != 0;
}

// The rest of `path`, absolute on `mount`, past the drive's current directory when it
// begins with that directory's name (as a full path made of a name in it does), `parts`
// then that directory's host spelling: the full path then names the same file as the
// bare name, and the directories above need no listing. A part whose exact spelling is
// another entry still finds that entry: `path` is then left whole, and `parts` empty.
std::string_view PastCurrentDirectory(const Drive& mount, std::string_view path,
                                      std::vector<std::string>& parts) {
  std::string_view rest = path;
  std::string directory = mount.root;
  for (const std::string& current : mount.current) {
    while (!rest.empty() && IsSeparator(rest.front())) rest.remove_prefix(1);
    const std::string_view dos_part =
        rest.substr(0, std::find_if(rest.begin(), rest.end(), IsSeparator) - rest.begin());
    const std::string host = HostNameOfDos(dos_part);
    struct stat info;
    if (!SameIgnoringCase(host, current) ||
        (host != current && lstat(Join(directory, {host}).c_str(), &info) == 0)) {
      parts.clear();
      return path;
    }
    directory = Join(directory, {current});
    rest.remove_prefix(dos_part.size());
    parts.push_back(current);
  }
  return rest;
}

// Splits a DOS path into its drive and the host-spelled parts below that drive's root.
bool Resolve(std::string_view dos_path, int& drive, std::vector<std::string>& parts) {
  StartPathLookup();
  if (IsHostPath(dos_path)) return ResolveHostPath(dos_path, drive, parts);
  drive = g_current_drive;
  if (dos_path.size() >= 2 && dos_path[1] == ':') {
    const char letter = Upper(dos_path[0]);
    if (letter < 'A' || letter > 'Z') return false;
    drive = letter - 'A' + 1;
    dos_path.remove_prefix(2);
  }
  const Drive& mount = g_drives[drive - 1];
  if (!mount.mapped) return false;
  parts.clear();
  if (dos_path.empty() || !IsSeparator(dos_path.front())) {
    parts = mount.current;
  } else {
    dos_path = PastCurrentDirectory(mount, dos_path, parts);
  }
  WalkParts(mount.root, dos_path, parts);
  return true;
}

// False when `host_dir` is no directory.
bool MapDrive(int drive, const std::string& host_dir, bool cdrom) {
  std::error_code error;
  const fs::path root = fs::canonical(host_dir, error);
  if (error || !fs::is_directory(root)) return false;
  g_drives[drive - 1] = Drive{true, cdrom, root.string(), {}};
  return true;
}

// A drive setting that cannot be followed is said, not passed over: the user would
// otherwise look for files on a drive that is not there.
void ReportDriveSetting(std::string_view entry, const char* why) {
  std::fprintf(stderr, "VPC_DRIVES: \"%.*s\" %s\n", static_cast<int>(entry.size()),
               entry.data(), why);
}

}  // namespace

void InitDrives() {
  g_drives = {};
  MapDrive(3, "/", false);
  if (const char* setting = std::getenv("VPC_DRIVES")) {
    std::string_view rest(setting);
    while (!rest.empty()) {
      const auto end = rest.find(';');
      std::string_view entry = rest.substr(0, end);
      rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
      if (entry.empty()) continue;
      const char letter = entry.size() >= 3 && entry[1] == '=' ? Upper(entry[0]) : 0;
      if (letter < 'A' || letter > 'Z') {
        ReportDriveSetting(entry, "is not LETTER=DIRECTORY[,cdrom]");
        continue;
      }
      std::string directory(entry.substr(2));
      bool cdrom = false;
      if (const auto comma = directory.rfind(','); comma != std::string::npos &&
                                                   SameIgnoringCase(directory.substr(comma), ",cdrom")) {
        cdrom = true;
        directory.erase(comma);
      }
      if (!MapDrive(letter - 'A' + 1, directory, cdrom)) {
        ReportDriveSetting(entry, "names no directory: the drive is left out");
      }
    }
  }
  std::error_code error;
  const fs::path working = fs::current_path(error);
  std::vector<std::string> parts;
  const int drive = error ? 0 : DriveHolding(working, parts);
  if (drive != 0) {
    g_current_drive = drive;
    g_drives[drive - 1].current = parts;
  } else {
    g_current_drive = 3;
    for (int d = 1; d <= kDriveCount && !g_drives[g_current_drive - 1].mapped; ++d) g_current_drive = d;
  }
}

bool DriveMapped(int drive) { return drive >= 1 && drive <= kDriveCount && g_drives[drive - 1].mapped; }

bool DriveIsCdrom(int drive) { return DriveMapped(drive) && g_drives[drive - 1].cdrom; }

int CurrentDrive() { return g_current_drive; }

DosCode SetCurrentDrive(int drive) {
  if (!DriveMapped(drive)) return kInvalidDrive;
  g_current_drive = drive;
  return kSuccess;
}

DosCode GetCurrentDirectory(int drive, std::string& path) {
  path.clear();
  if (drive == 0) drive = g_current_drive;
  if (!DriveMapped(drive)) return kInvalidDrive;
  for (const auto& part : g_drives[drive - 1].current) {
    if (!path.empty()) path += '\\';
    path += UpperCase(DosNameOfHost(part));
  }
  return kSuccess;
}

DosCode ChangeDirectory(std::string_view path) {
  int drive = 0;
  std::vector<std::string> parts;
  if (!Resolve(path, drive, parts)) return kPathNotFound;
  if (!IsDirectory(Join(g_drives[drive - 1].root, parts))) return kPathNotFound;
  g_drives[drive - 1].current = parts;
  return kSuccess;
}

HostPath ResolvePath(std::string_view dos_path) {
  HostPath result;
  std::vector<std::string> parts;
  if (!Resolve(dos_path, result.drive, parts)) {
    result.error = kPathNotFound;
    return result;
  }
  result.host = Join(g_drives[result.drive - 1].root, parts);
  result.is_root = parts.empty();
  return result;
}

std::string DosPathOfHost(const std::string& host_path) {
  std::error_code error;
  const fs::path host = fs::weakly_canonical(host_path, error);
  if (error) return {};
  std::vector<std::string> parts;
  const int drive = DriveHolding(host, parts);
  return drive == 0 ? std::string() : UpperCase(DosPathOfParts(drive, parts));
}

bool IsHostPath(std::string_view path) {
  return !path.empty() && path.front() == '/' && path.find('/', 1) != std::string_view::npos;
}

std::string DosPathOfHostPath(std::string_view path) {
  int drive = 0;
  std::vector<std::string> parts;
  return ResolveHostPath(path, drive, parts) ? DosPathOfParts(drive, parts) : std::string();
}

DosCode CodeForHostError(int host_errno, const std::string& host_path) {
  switch (host_errno) {
    case ENOENT:
      return IsDirectory(fs::path(host_path).parent_path().string()) ? kFileNotFound : kPathNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
      return kPathNotFound;
    case EACCES:
    case EPERM:
    case EISDIR:
    case EROFS:
    case ETXTBSY:
    case EEXIST:
    case ENOTEMPTY:
      return kAccessDenied;
    case EMFILE:
    case ENFILE:
      return kTooManyOpenFiles;
    case EXDEV:
      return kNotSameDevice;
    case EBADF:
      return kInvalidHandle;
    default:
      return kGeneralFailure;
  }
}

}  // namespace velkore::machine::dos
