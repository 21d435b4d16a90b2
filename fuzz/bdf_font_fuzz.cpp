// Feeds arbitrary bytes to the BDF readers; a font they accept must come back unchanged,
// metadata lines included, through the writer and the reader again, and the whole font
// unedited as the same file.
#include <cstdlib>

#include "bdf_font.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace velkore::fonts;
  const GlyphFontRead whole = ReadBdfFont({data, size});
  if (whole.Succeeded() && WriteBdfFont(whole.font, "FUZZ") != std::string(data, data + size)) {
    std::abort();
  }
  const ForeignRead read = ReadBdf({data, size});
  if (!read.Succeeded()) return 0;
  const std::string written = WriteBdf(read.font, "FUZZ");
  const ForeignRead again =
      ReadBdf({reinterpret_cast<const std::uint8_t*>(written.data()), written.size()});
  if (!again.Succeeded() || again.font.bitmap != read.font.bitmap ||
      again.font.lines != read.font.lines) {
    std::abort();
  }
  return 0;
}
