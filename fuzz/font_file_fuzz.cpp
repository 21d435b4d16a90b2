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

  velkore::fonts::FontFileReader reader;
  if (!reader.Open(path)) return 0;
  velkore::fonts::FontHeader header;
  std::size_t text = 0;
  const auto count = [&text](std::string_view line) { text += line.size(); };
  if (reader.ReadHeader(velkore::fonts::kMaxToolHeight, count, header) ==
      velkore::fonts::FontReadError::None) {
    std::vector<std::uint8_t> bitmap;
    reader.ReadBitmap(header.height, bitmap);
  }
  return 0;
}
