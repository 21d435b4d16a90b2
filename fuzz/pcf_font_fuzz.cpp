// Feeds arbitrary bytes to the PCF reader; a font it accepts, written and read again,
// must give the same font, whose writing is then the same file.
#include <cstdlib>

#include "pcf_font.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace velkore::fonts;
  const GlyphFontRead read = ReadPcfFont({data, size});
  if (!read.Succeeded()) return 0;
  const std::string written = WritePcfFont(read.font, "fuzz");
  const GlyphFontRead again =
      ReadPcfFont({reinterpret_cast<const std::uint8_t*>(written.data()), written.size()});
  if (!again.Succeeded() || again.font.width != read.font.width ||
      again.font.height != read.font.height || again.font.bitmap != read.font.bitmap ||
      WritePcfFont(again.font, "fuzz") != written) {
    std::abort();
  }
  return 0;
}
