// The font file's bytes and its parts, read and built here alone: the library's font
// object and the command-line font tools both go through it, and each does its own file
// I/O and its own wording of a failure. Nothing here opens a file or touches the machine.
//
// A reader of a file takes it from the front in steps of known size (FontFileParser), so
// it reads exactly the bytes of the font: nothing behind it, and nothing a stream has not
// sent yet. A file image already in memory is read in one call (ParseFontFile).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "font_format.h"

namespace velkore::fonts {

// The part of the file a read failed in. A file that ends too soon fails in the part it
// ends in: Header (inside the magic or the two dimension bytes), Metadata or Data (the
// bitmap); Format, Width and Height are bytes that are there but wrong.
enum class FontFileError { None, Header, Format, Metadata, Width, Height, Data };

// What a reader takes beyond the layout itself, which always wants the magic and width 8.
struct FontFileRules {
  int min_height = 1;
  int max_height = 255;
  // The bitmap's 256 glyphs must all be there (Data otherwise), and the read takes them
  // and stops: bytes behind them are never looked at. Without it the read ends at the
  // height, and whatever follows is the caller's to take, however many bytes or few.
  bool whole_bitmap = true;
};

// The header fields that precede the bitmap.
struct FontHeader {
  int width = 0;
  int height = 0;
};

// A font file's parts after its magic, in file order.
struct FontFileParts {
  std::vector<std::string> lines;  // the metadata lines; the empty one that ends them is not
  FontHeader header;
  std::vector<std::uint8_t> bitmap;
};

// Reads a font file a step at a time. On a failure the parts hold what came before it:
// the lines read, and the dimensions once they were.
class FontFileParser {
 public:
  explicit FontFileParser(const FontFileRules& rules) : rules_(rules) {}

  // The bytes the next step takes; 0 once the read is over, done or failed.
  std::size_t Wanted() const;
  // Gives the next step its bytes: the first Wanted() of them; fewer mean the file ends
  // there, and the read fails in the part it ends in.
  void Take(std::span<const std::uint8_t> bytes);

  FontFileError Error() const { return error_; }
  const FontFileParts& Parts() const { return parts_; }
  FontFileParts TakeParts() { return std::move(parts_); }

 private:
  enum class Step { kMagic, kLineLength, kLineText, kDimensions, kBitmap, kOver };

  // The part a file that ends inside the current step fails in.
  FontFileError CutShort() const;
  void Fail(FontFileError error);
  void TakeDimensions(std::uint8_t width, std::uint8_t height);

  FontFileRules rules_;
  Step step_ = Step::kMagic;
  std::size_t line_length_ = 0;
  FontFileError error_ = FontFileError::None;
  FontFileParts parts_;
};

// What ParseFontFile found: the parts, and on a failure those before it.
struct FontFileRead {
  FontFileError error = FontFileError::None;
  FontFileParts parts;
};

// Reads a whole file image. Without whole_bitmap every byte after the height is the
// bitmap, however many or few.
FontFileRead ParseFontFile(std::span<const std::uint8_t> image, const FontFileRules& rules);

// A font file's bytes part by part, in file order: written one after another they make
// the file, and a writer can tell which part it could not write.
struct FontFileBytes {
  std::span<const std::uint8_t> magic = kFontMagic;
  // Each line's length byte and bytes, then the 0 that ends the list. None when a line
  // cannot be stored: an empty one (its length would end the list) or one over 255 bytes.
  std::optional<std::vector<std::uint8_t>> metadata;
  std::array<std::uint8_t, 2> dimensions{};
  std::span<const std::uint8_t> bitmap;  // the one given, as it is
};

FontFileBytes EncodeFontFile(std::span<const std::string> lines, const FontHeader& header,
                             std::span<const std::uint8_t> bitmap);

}  // namespace velkore::fonts
