// Feeds arbitrary bytes to the resource block reader as a container: locating the block,
// walking its entries, totals, searches and reading entry data must end with a status,
// never a crash or an endless walk.
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "dos_drives.h"
#include "resource_file.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  velkore::machine::dos::InitDrives();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::string path = "/tmp/resource_walk_fuzz." + std::to_string(getpid());
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return 0;
  std::fwrite(data, 1, size, file);
  std::fclose(file);

  using namespace velkore;
  TResourceFile container(ShortText(path), new TFile());
  if (!container.OpenBlock()) return 0;
  ResourceEntry entry;
  static std::vector<unsigned char> buffer(65535);
  for (bool found = container.FirstEntry("", entry); found; found = container.NextEntry(entry)) {
    if (entry.Kind == kFileEntry && entry.DataSize < buffer.size()) {
      container.ReadData(buffer.data(), entry);
    }
  }
  container.TotalSize(-1);
  container.CountEntries(kFileEntry);
  container.FindEntry("*.?X*", entry);
  container.CloseBlock();
  return 0;
}
