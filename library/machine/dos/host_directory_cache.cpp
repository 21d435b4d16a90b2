#include "host_directory_cache.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <set>
#include <utility>
#include <vector>

namespace velkore::machine::dos {
namespace {

// What identifies a directory's contents without reading them.
struct Stamp {
  dev_t device = 0;
  ino_t inode = 0;
  std::int64_t seconds = 0;
  std::int64_t nanoseconds = 0;
  bool operator==(const Stamp&) const = default;
};

bool ReadStamp(const std::string& directory, Stamp& stamp) {
  struct stat info;
  if (stat(directory.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return false;
  stamp = {info.st_dev, info.st_ino, info.st_mtim.tv_sec, info.st_mtim.tv_nsec};
  return true;
}

// The name with its ASCII letters in upper case: names that differ only in those letters
// fold to the same key, as the DOS layer compares them.
std::string Folded(std::string name) {
  for (char& c : name) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return name;
}

// (folded name, host name) pairs: the first entry with a folded key is the first of its
// spellings in name order.
using Entries = std::set<std::pair<std::string, std::string>>;

struct Listing {
  std::string directory;
  Stamp stamp;
  Entries entries;
  std::uint64_t last_use = 0;
};

// A handful of directories covers a program working in a few places at once.
constexpr std::size_t kCachedDirectories = 8;

std::vector<Listing> g_listings;
std::uint64_t g_uses = 0;
// The directory the current path lookup checked against its stamp, or empty.
std::string g_checked;

Listing* FindListing(const std::string& directory) {
  const auto found = std::find_if(g_listings.begin(), g_listings.end(),
                                  [&](const Listing& listing) { return listing.directory == directory; });
  return found == g_listings.end() ? nullptr : &*found;
}

void DropListing(const Listing* listing) {
  g_listings.erase(g_listings.begin() + (listing - g_listings.data()));
}

// The listing for `directory`: its old one, a free one, or the one used longest ago.
Listing& ListingSlot(const std::string& directory) {
  if (Listing* listing = FindListing(directory)) return *listing;
  if (g_listings.size() < kCachedDirectories) return g_listings.emplace_back();
  return *std::min_element(g_listings.begin(), g_listings.end(),
                           [](const Listing& a, const Listing& b) { return a.last_use < b.last_use; });
}

bool ReadEntries(const std::string& directory, Entries& entries) {
  DIR* stream = opendir(directory.c_str());
  if (stream == nullptr) return false;
  entries.clear();
  while (const dirent* entry = readdir(stream)) {
    std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    entries.emplace(Folded(name), std::move(name));
  }
  closedir(stream);
  return true;
}

// The listing of `directory` as it is now, read again when its stamp has changed (the
// stamp taken first, so a change during the reading shows at the next lookup).
Listing* CurrentListing(const std::string& directory) {
  Stamp stamp;
  if (!ReadStamp(directory, stamp)) return nullptr;
  Listing* listing = FindListing(directory);
  if (listing == nullptr || !(listing->stamp == stamp)) {
    listing = &ListingSlot(directory);
    if (!ReadEntries(directory, listing->entries)) {
      DropListing(listing);
      return nullptr;
    }
    listing->directory = directory;
    listing->stamp = stamp;
  }
  listing->last_use = ++g_uses;
  return listing;
}

// An entry the suite added or removed, applied to the listing its path lookup checked.
void NoteEntry(const std::string& host_path, bool added) {
  const auto slash = host_path.find_last_of('/');
  if (slash == std::string::npos) return;
  const std::string directory = slash == 0 ? "/" : host_path.substr(0, slash);
  if (directory != g_checked) return;
  Listing* listing = FindListing(directory);
  if (listing == nullptr) return;
  std::string name = host_path.substr(slash + 1);
  std::pair<std::string, std::string> entry{Folded(name), std::move(name)};
  if (added) {
    listing->entries.insert(std::move(entry));
  } else {
    listing->entries.erase(entry);
  }
  if (!ReadStamp(directory, listing->stamp)) DropListing(listing);
}

}  // namespace

std::string CaseInsensitiveEntry(const std::string& directory, const std::string& name) {
  const Listing* listing = CurrentListing(directory);
  if (listing == nullptr) return {};
  g_checked = directory;
  const std::string key = Folded(name);
  const auto first = listing->entries.lower_bound({key, std::string()});
  return first != listing->entries.end() && first->first == key ? first->second : std::string();
}

void StartPathLookup() { g_checked.clear(); }

void NoteEntryAdded(const std::string& host_path) { NoteEntry(host_path, true); }

void NoteEntryRemoved(const std::string& host_path) { NoteEntry(host_path, false); }

}  // namespace velkore::machine::dos
