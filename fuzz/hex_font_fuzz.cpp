// Feeds arbitrary bytes to the .hex reader; a font it accepts, written and read again,
// must write the same lines: writing is where reading's glyphs settle.
#include <cstdlib>

#include "hex_font.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace velkore::fonts;
  const GlyphFontRead read = ReadHexFont({data, size});
  if (!read.Succeeded()) return 0;
  if (!HexRefusal(read.font).empty()) std::abort();
  const std::string written = WriteHexFont(read.font);
  const GlyphFontRead again =
      ReadHexFont({reinterpret_cast<const std::uint8_t*>(written.data()), written.size()});
  if (!again.Succeeded() || WriteHexFont(again.font) != written) std::abort();
  return 0;
}
