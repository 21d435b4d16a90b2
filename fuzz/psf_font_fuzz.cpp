// Feeds arbitrary bytes to the PSF readers; a font they accept must come back unchanged
// through the writer and the reader again, and unedited into its own layout byte for byte.
#include <cstdlib>

#include "psf_font.h"

namespace {

// The whole font in its own order: written back unedited, it is the same file.
void CheckWholeFont(const std::uint8_t* data, std::size_t size) {
  using namespace velkore::fonts;
  const GlyphFontRead read = ReadPsfFont({data, size});
  if (read.Succeeded() && WritePsfFont(read.font) != std::string(data, data + size)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace velkore::fonts;
  CheckWholeFont(data, size);
  PsfSource source;
  const ForeignRead read = ReadPsf({data, size}, &source);
  if (!read.Succeeded()) return 0;
  std::vector<std::string> notices;
  if (WritePsfInLayout(source, read.font, notices) != std::string(data, data + size) ||
      !notices.empty()) {
    std::abort();
  }
  for (const PsfVersion version : {PsfVersion::kPsf1, PsfVersion::kPsf2}) {
    const std::string written = WritePsf(read.font, version);
    const ForeignRead again =
        ReadPsf({reinterpret_cast<const std::uint8_t*>(written.data()), written.size()});
    if (!again.Succeeded() || again.font.bitmap != read.font.bitmap) std::abort();
  }
  return 0;
}
