// Feeds arbitrary bytes to the settings file reader, then writes the tree back and reads
// that again: nothing may crash, and the second reading must give the same file.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "config_file.h"
#include "dos_drives.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  velkore::machine::dos::InitDrives();
  return 0;
}

namespace {

std::string Slurp(const std::string& path) {
  std::string bytes;
  if (std::FILE* file = std::fopen(path.c_str(), "rb")) {
    char buffer[4096];
    for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, file)) > 0;) {
      bytes.append(buffer, got);
    }
    std::fclose(file);
  }
  return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::string base = "/tmp/config_read_fuzz." + std::to_string(getpid());
  const std::string input = base + ".in", first = base + ".1", second = base + ".2";
  if (std::FILE* file = std::fopen(input.c_str(), "wb")) {
    std::fwrite(data, 1, size, file);
    std::fclose(file);
  }
  using velkore::TConfigFile;
  TConfigFile config("FUZZ");
  config.FollowMerge = false;
  config.SetFileName(input);
  config.Load();
  config.SetFileName(first);
  config.Write();

  TConfigFile again("AGAIN");
  again.FollowMerge = false;
  again.SetFileName(first);
  again.Load();
  again.SetFileName(second);
  again.Write();
  if (Slurp(first) != Slurp(second)) std::abort();
  return 0;
}
