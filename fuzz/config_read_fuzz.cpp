// Feeds arbitrary bytes to the settings file reader, then writes the tree back, reads it
// and writes it again, twice: nothing may crash, and once written the file must read
// back to itself. (The first writing may still differ: a section without keys writes
// nothing, but the empty line that separates sections may stand before it.)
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
  const std::string input = base + ".in";
  if (std::FILE* file = std::fopen(input.c_str(), "wb")) {
    std::fwrite(data, 1, size, file);
    std::fclose(file);
  }
  std::string written[3];
  std::string from = input;
  for (int round = 0; round < 3; ++round) {
    const std::string to = base + "." + std::to_string(round);
    velkore::TConfigFile config("FUZZ");
    config.FollowMerge = false;
    config.SetFileName(velkore::ShortText(from));
    config.Load();
    config.SetFileName(velkore::ShortText(to));
    config.Write();
    written[round] = Slurp(to);
    from = to;
  }
  if (written[1] != written[2]) std::abort();
  return 0;
}
