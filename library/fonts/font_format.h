// The font file's layout as every reader and writer of the suite knows it, the command-
// line font tools and the library's font object alike: the magic, the glyph geometry,
// the metadata line limit and the metadata the suite writes into the fonts it creates.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace velkore::fonts {

// "VELK-FONT" and a zero byte: the first ten bytes of every font file.
inline constexpr std::array<std::uint8_t, 10> kFontMagic = {'V', 'E', 'L', 'K', '-',
                                                             'F', 'O', 'N', 'T', 0x00};
inline constexpr int kGlyphCount = 256;
inline constexpr int kGlyphWidth = 8;
// A metadata line is a length byte and that many bytes; the length 0 ends the list, so a
// line holds 1 to 255 bytes.
inline constexpr std::size_t kMaxMetadataLine = 255;
// The tallest glyph taken from a file of another format, and by the font tools: the
// Linux console keeps 32 rows a glyph, and the designer scales in 32 x 32 rows.
inline constexpr int kMaxGlyphHeight = 32;

// Bytes in a bitmap of the given glyph height: one byte per row of each glyph.
constexpr std::size_t BitmapBytes(int height) { return std::size_t(kGlyphCount) * height; }

// The licence the suite puts in the fonts it creates, and where its text is.
inline constexpr std::string_view kLicenseLine = "LICENSE=MIT License";
inline constexpr std::string_view kLicenseUrlLine = "LURL=https://opensource.org/licenses/MIT";

// The suite's own credit lines, written into every font a converter creates, in file
// order after TITLE, LANGUAGE and VERSION.
inline constexpr std::array<std::string_view, 5> kSuiteCreditLines = {
    "COPYRIGHT=Copyright (C) 2026 The Glyforge Suite Developers",
    "AUTHOR=The Glyforge Suite Developers",
    "URL=https://glyforge.example.org/",
    kLicenseLine,
    kLicenseUrlLine,
};

}  // namespace velkore::fonts
