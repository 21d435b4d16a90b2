/*
 * Locate fills one static Home that every other function here reads, so it must run first; until
 * then both strings are empty and the lookups return empty or false. VPC_PROGRAM_DIR wins
 * outright. Otherwise an executable in a directory named bin, with a sibling share/SUITE_NAME
 * directory and a user directory that can be formed, makes the user directory its own and records
 * the share path as installed. Without that, the executable's directory is used. The path helpers
 * compare a host path with the user directory ignoring ASCII case, and point reads, searches and
 * the first write at the installed side or the new directory.
 */
#include "program_home.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "host_directory_cache.h"

namespace velkore::machine::program_home {
namespace {

namespace fs = std::filesystem;

// An empty installed means no installed defaults; every installed-side lookup checks it first.
struct Home {
  std::string directory;  // what the program sees as its own
  std::string installed;  // PREFIX/share/velkore when installed, else empty
};

Home& TheHome() {
  static Home home;
  return home;
}

std::string Setting(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

// Empty when XDG_CONFIG_HOME is unset or relative and HOME is unset; Locate then uses the
// executable's directory. With HOME=/home/a and no setting, the result is /home/a/.config/
// followed by SUITE_NAME.
std::string UserDirectory() {
  std::string base = Setting("XDG_CONFIG_HOME");
  // The base directory specification ignores a relative setting.
  if (base.empty() || base.front() != '/') {
    const std::string home = Setting("HOME");
    if (home.empty()) return {};
    base = home + "/.config";
  }
  // The two adjacent literals join at compile time, so SUITE_NAME has to expand to a string
  // literal.
  return base + "/" SUITE_NAME;
}

bool SameIgnoringCase(const std::string& a, const std::string& b) {
  // Only A to Z fold; other bytes must match exactly. The four-iterator std::equal gives false
  // when the lengths differ.
  const auto fold = [](unsigned char c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; };
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [&fold](char x, char y) { return fold(x) == fold(y); });
}

// Whether `host` lies directly in the user's directory of an installed program.
bool InUserDirectory(const std::string& host) {
  const Home& home = TheHome();
  // Only entries directly in the directory match: the parent of /home/a/.config/velkore/X.INI is
  // compared, while a file one level deeper has a different parent.
  return !home.installed.empty() &&
         SameIgnoringCase(fs::path(host).parent_path().string(), home.directory);
}

bool Exists(const std::string& host) {
  struct stat info;
  // lstat, so a dangling link still counts as present.
  return lstat(host.c_str(), &info) == 0;
}

}  // namespace

void Locate(const std::string& executable) {
  Home& home = TheHome();
  // Resets first, so a second call keeps nothing of the first.
  home = {};
  const fs::path directory = fs::path(executable).parent_path();
  if (const std::string setting = Setting("VPC_PROGRAM_DIR"); !setting.empty()) {
    home.directory = setting;
    return;
  }
  std::error_code error;
  const fs::path installed = directory.parent_path() / "share" / SUITE_NAME;
  const std::string user = UserDirectory();
  // A failure to check the share directory leaves error set and is_directory false, which counts
  // as not installed.
  if (directory.filename() == "bin" && fs::is_directory(installed, error) && !user.empty()) {
    home.directory = user;
    home.installed = installed.string();
  } else {
    home.directory = directory.string();
  }
}

const std::string& Directory() { return TheHome().directory; }

std::string InstalledCounterpart(const std::string& host) {
  // A file the user already has wins, so the installed default is offered only in its absence.
  if (!InUserDirectory(host) || Exists(host)) return {};
  const std::string name = fs::path(host).filename().string();
  const std::string found = dos::CaseInsensitiveEntry(TheHome().installed, name);
  return found.empty() ? std::string() : TheHome().installed + "/" + found;
}

std::string InstalledDirectoryFor(const std::string& host_directory) {
  const Home& home = TheHome();
  std::string directory = host_directory;
  while (directory.size() > 1 && directory.back() == '/') directory.pop_back();
  return !home.installed.empty() && SameIgnoringCase(directory, home.directory)
             ? home.installed
             : std::string();
}

bool MakeDirectoryFor(const std::string& host) {
  if (!InUserDirectory(host)) return false;
  const std::string& directory = TheHome().directory;
  // Any entry already there, even a non-directory, means nothing is made, and the caller need not
  // look again.
  if (Exists(directory)) return false;
  // Made private, as the base directory specification asks of the directories it names.
  std::error_code error;
  // create_directories also makes missing parents; only the final directory is then set to 0700.
  fs::create_directories(directory, error);
  if (error) return false;
  chmod(directory.c_str(), 0700);
  // True is returned whatever chmod reports.
  dos::NoteEntryAdded(directory);
  return true;
}

}  // namespace velkore::machine::program_home
