#include "dos_search.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <tuple>

#include "dos_drives.h"
#include "dos_files.h"
#include "host_names.h"
#include "program_home.h"
#include "read_only_attribute.h"

namespace velkore::machine::dos {
namespace {

namespace fs = std::filesystem;

char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool PartMatches(std::string_view pattern, std::string_view part) {
  std::size_t at = 0;
  for (char p : pattern) {
    if (p == '*') return true;
    if (p == '?') {
      if (at < part.size()) ++at;
      continue;
    }
    if (at >= part.size() || Upper(part[at]) != Upper(p)) return false;
    ++at;
  }
  return at == part.size();
}

std::pair<std::string_view, std::string_view> SplitExtension(std::string_view name) {
  const auto dot = name.rfind('.');
  if (dot == std::string_view::npos) return {name, {}};
  return {name.substr(0, dot), name.substr(dot + 1)};
}

bool AllWildcards(std::string_view pattern) {
  return !pattern.empty() && pattern.find_first_not_of("*?.") == std::string_view::npos;
}

std::uint8_t HostAttributes(const std::string& host, const struct stat& info, std::string_view name) {
  std::uint8_t attributes = 0;
  if (S_ISDIR(info.st_mode)) {
    attributes |= kAttrDirectory;
  } else if (S_ISREG(info.st_mode)) {
    attributes |= kAttrArchive;
  } else {
    attributes |= kAttrSystem;
  }
  if (name.size() > 0 && name[0] == '.' && name != "." && name != "..") attributes |= kAttrHidden;
  if (IsReadOnly(host, info)) attributes |= kAttrReadOnly;
  return attributes;
}

// Hidden, system and directory entries are found only when the search asks for them;
// ordinary files always are.
bool AttributesWanted(std::uint8_t entry, std::uint8_t wanted) {
  const std::uint8_t special = kAttrHidden | kAttrSystem | kAttrDirectory;
  return (entry & special & ~wanted) == 0;
}

// `installed`: an installed default standing in for a file of the user's directory, which
// writing makes, so it is never read-only to the program.
DirectoryEntry MakeEntry(const std::string& host, std::string name, bool installed) {
  DirectoryEntry entry;
  struct stat info;
  if (stat(host.c_str(), &info) != 0 && lstat(host.c_str(), &info) != 0) return entry;
  entry.attributes = HostAttributes(host, info, name);
  if (installed) entry.attributes &= static_cast<std::uint8_t>(~kAttrReadOnly);
  entry.time = PackDosTime(info.st_mtime);
  entry.host_size = S_ISDIR(info.st_mode) ? 0 : static_cast<std::uint64_t>(info.st_size);
  entry.size = DosFileSize(static_cast<std::int64_t>(entry.host_size));
  entry.name = std::move(name);
  return entry;
}

// A host name and the directory it is in.
struct HostEntry {
  std::string name, directory;
  // By name, then directory (spelled out: libc++ 14, the web build's, has no <=> of strings).
  friend bool operator<(const HostEntry& a, const HostEntry& b) {
    return std::tie(a.name, a.directory) < std::tie(b.name, b.directory);
  }
};

bool SameNameIgnoringCase(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [](char x, char y) { return Upper(x) == Upper(y); });
}

// Adds the entries of `directory` whose names differ from those already there in more
// than the case of their letters: the first directory's file wins. False when the
// directory could not be read for want of a descriptor.
bool AddEntries(const std::string& directory, std::vector<HostEntry>& entries) {
  const std::size_t known = entries.size();
  std::error_code error;
  for (const auto& item : fs::directory_iterator(directory, error)) {
    std::string name = item.path().filename().string();
    const auto begin = entries.begin(), end = begin + static_cast<std::ptrdiff_t>(known);
    const auto same = [&name](const HostEntry& e) { return SameNameIgnoringCase(e.name, name); };
    if (std::none_of(begin, end, same)) {
      entries.push_back({std::move(name), directory});
    }
  }
  return error.value() != EMFILE && error.value() != ENFILE;
}

}  // namespace

bool WildcardMatches(std::string_view pattern, std::string_view name) {
  if (name == "." || name == "..") {
    return pattern == name || AllWildcards(SplitExtension(pattern).first);
  }
  const auto [pattern_base, pattern_ext] = SplitExtension(pattern);
  const auto [name_base, name_ext] = SplitExtension(name);
  return PartMatches(pattern_base, name_base) && PartMatches(pattern_ext, name_ext);
}

DosCode FindFirstFile(std::string_view path, std::uint8_t attributes, SearchState& state) {
  state = {};
  // The pattern follows the last separator, or the drive of "C:*.FNT"; a ":" elsewhere is
  // part of a host name.
  auto cut = path.find_last_of("\\/");
  if (cut == std::string_view::npos && path.size() >= 2 && path[1] == ':') cut = 1;
  const std::string_view pattern = cut == std::string_view::npos ? path : path.substr(cut + 1);
  const std::string directory =
      cut == std::string_view::npos ? std::string(".") : std::string(path.substr(0, cut + 1));
  const HostPath target = ResolvePath(directory);
  if (target.error != kSuccess) return kPathNotFound;
  // The user's directory of an installed program also lists the installed defaults.
  const std::string installed = program_home::InstalledDirectoryFor(target.host);
  struct stat info;
  const bool listed = stat(target.host.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
  if (!listed && installed.empty()) return kPathNotFound;

  auto matches = std::make_shared<std::vector<DirectoryEntry>>();
  // A search for the volume label alone finds nothing: host drives have no label.
  if (attributes != kAttrVolume && !pattern.empty()) {
    std::vector<HostEntry> entries;
    if (listed) {
      if (!target.is_root) entries = {{".", target.host}, {"..", target.host}};
      if (!AddEntries(target.host, entries)) return kTooManyOpenFiles;
    }
    if (!installed.empty() && !AddEntries(installed, entries)) return kTooManyOpenFiles;
    std::sort(entries.begin(), entries.end());
    for (const auto& [name, in] : entries) {
      std::string dos_name = DosNameOfHost(name);
      if (!WildcardMatches(pattern, dos_name)) continue;
      const std::string host = in == "/" ? "/" + name : in + "/" + name;
      DirectoryEntry entry = MakeEntry(host, std::move(dos_name), in == installed);
      if (!entry.name.empty() && AttributesWanted(entry.attributes, attributes)) {
        matches->push_back(std::move(entry));
      }
    }
  }
  if (matches->empty()) return kNoMoreFiles;
  state.matches = std::move(matches);
  return FindNextFile(state);
}

DosCode FindNextFile(SearchState& state) {
  if (!state.matches || state.next >= state.matches->size()) {
    state.matches.reset();
    return kNoMoreFiles;
  }
  state.found = (*state.matches)[state.next++];
  return kSuccess;
}

}  // namespace velkore::machine::dos
