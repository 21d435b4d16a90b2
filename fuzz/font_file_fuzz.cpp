// Feeds arbitrary bytes to the font file reader as the tools use it.
#include <unistd.h>

#include <cstdio>
#include <string>

#include "dos_drives.h"
#include "font_file.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  velkore::machine::dos::InitDrives();  // the reader opens files through the DOS drives
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::string path = "/tmp/font_file_fuzz." + std::to_string(getpid());
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return 0;
  std::fwrite(data, 1, size, file);
  std::fclose(file);

  velkore::fonts::FontFileParts parts;
  velkore::fonts::ReadFontFile(path, velkore::fonts::kMaxToolHeight, parts);
  return 0;
}
