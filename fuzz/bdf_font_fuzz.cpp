// Feeds arbitrary bytes to the BDF reader; a font it accepts must come back unchanged,
// metadata lines included, through the writer and the reader again.
#include <cstdlib>

#include "bdf_font.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace velkore::fonts;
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
