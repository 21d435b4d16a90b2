// gzip streams in memory: console fonts are installed compressed (.psf.gz), and setfont
// reads them that way, so the converter and the designer read and write them too. The
// content's size is measured in a first pass that keeps nothing, so a bomb is refused
// without taking memory and a real font's content takes exactly its size. Members one
// after another are read as one content; anything else after the end is refused rather
// than dropped.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace velkore::fonts {

bool IsGzip(std::span<const std::uint8_t> bytes);

// The stream's content in `out`; false, with the reason in `error`, for a damaged or
// cut stream or one whose content is larger than `limit` bytes (found before any of it
// is kept, so memory never holds more than `limit`).
bool Gunzip(std::span<const std::uint8_t> bytes, std::size_t limit, std::string& out,
            std::string& error);

// The bytes as a gzip stream; empty only when zlib has no memory.
std::string Gzip(std::string_view bytes);

}  // namespace velkore::fonts
