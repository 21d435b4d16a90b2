// Feeds arbitrary bytes to the font sheet reader (libpng under it); a sheet it accepts
// must come back unchanged through a plain sheet of its own.
#include <cstdlib>

#include "font_sheet.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace velkore::fonts;
  const ForeignRead read = ReadFontSheet({data, size});
  if (!read.Succeeded()) return 0;
  const std::string written = velkore::machine::EncodePng(FontSheet(read.font, false));
  const ForeignRead again =
      ReadFontSheet({reinterpret_cast<const std::uint8_t*>(written.data()), written.size()});
  if (!again.Succeeded() || again.font.bitmap != read.font.bitmap) std::abort();
  return 0;
}
