/*
 * Reads and builds the font file's byte layout. FontFileParser is a step machine: Wanted() gives
 * the byte count of the step named by step_, Take consumes exactly that many and moves step_ on,
 * and Fail or the last step sets kOver, where Wanted() is 0. ParseFontFile drives the parser over
 * a whole image in memory, and EncodeFontFile goes the other way, splitting a font into the parts
 * a writer puts out in order.
 */
#include "font_codec.h"

#include <algorithm>

namespace velkore::fonts {

std::size_t FontFileParser::Wanted() const {
  switch (step_) {
    case Step::kMagic:
      return kFontMagic.size();
    case Step::kLineLength:
      return 1;
    case Step::kLineText:
      return line_length_;
    case Step::kDimensions:
      return 2;
    case Step::kBitmap:
      // 256 rows of one byte per glyph: a height of 16 wants 4096 bytes.
      return BitmapBytes(parts_.header.height);
    case Step::kOver:
      break;
  }
  return 0;
}

void FontFileParser::Take(std::span<const std::uint8_t> bytes) {
  const std::size_t wanted = Wanted();
  // Once the read is over, done or failed, further bytes are ignored.
  if (wanted == 0) return;
  // Fewer bytes than the step wants means the input ends inside this step.
  if (bytes.size() < wanted) return Fail(CutShort());
  // Bytes beyond the step's count belong to the next step, so they are cut off here.
  bytes = bytes.first(wanted);
  switch (step_) {
    case Step::kMagic:
      if (!std::equal(bytes.begin(), bytes.end(), kFontMagic.begin(), kFontMagic.end())) return Fail(FontFileError::Format);
      step_ = Step::kLineLength;
      break;
    case Step::kLineLength:
      line_length_ = bytes[0];
      // A length of 0 ends the list: the bytes 3 'a' 'b' 'c' 0 give the one line "abc", and then
      // the dimensions follow.
      step_ = line_length_ == 0 ? Step::kDimensions : Step::kLineText;
      break;
    case Step::kLineText:
      parts_.lines.emplace_back(bytes.begin(), bytes.end());
      step_ = Step::kLineLength;
      break;
    case Step::kDimensions:
      // TakeDimensions sets the next step itself, or fails.
      TakeDimensions(bytes[0], bytes[1]);
      break;
    case Step::kBitmap:
      parts_.bitmap.assign(bytes.begin(), bytes.end());
      step_ = Step::kOver;
      break;
    case Step::kOver:
      break;
  }
}

FontFileError FontFileParser::CutShort() const {
  switch (step_) {
    case Step::kLineLength:
    case Step::kLineText:
      return FontFileError::Metadata;
    case Step::kBitmap:
      return FontFileError::Data;
    // kMagic and kDimensions land here.
    default:
      return FontFileError::Header;
  }
}

void FontFileParser::Fail(FontFileError error) {
  error_ = error;
  // With kOver, Wanted() returns 0, which ends ParseFontFile's loop.
  step_ = Step::kOver;
}

// The width is judged before the height, so a file wrong in both is told by its width.
void FontFileParser::TakeDimensions(std::uint8_t width, std::uint8_t height) {
  parts_.header = {width, height};
  if (width != kGlyphWidth) return Fail(FontFileError::Width);
  if (height < rules_.min_height || height > rules_.max_height) return Fail(FontFileError::Height);
  // Without whole_bitmap the parser stops at the height, and ParseFontFile takes the rest; a
  // height of 0, which a min_height of 0 lets through, has no bitmap step.
  step_ = rules_.whole_bitmap && BitmapBytes(height) > 0 ? Step::kBitmap : Step::kOver;
}

FontFileRead ParseFontFile(std::span<const std::uint8_t> image, const FontFileRules& rules) {
  FontFileParser parser(rules);
  while (parser.Wanted() > 0) {
    // Take gets fewer bytes than it wants only at the image's end, so it fails there as cut short.
    const std::size_t step = std::min(parser.Wanted(), image.size());
    parser.Take(image.first(step));
    image = image.subspan(step);
  }
  FontFileRead read{parser.Error(), parser.TakeParts()};
  // Every byte left after the height becomes the bitmap, even none.
  if (read.error == FontFileError::None && !rules.whole_bitmap) {
    read.parts.bitmap.assign(image.begin(), image.end());
  }
  return read;
}

FontFileBytes EncodeFontFile(std::span<const std::string> lines, const FontHeader& header,
                             std::span<const std::uint8_t> bitmap) {
  FontFileBytes bytes;
  bytes.dimensions = {static_cast<std::uint8_t>(header.width),
                      static_cast<std::uint8_t>(header.height)};
  bytes.bitmap = bitmap;
  std::vector<std::uint8_t> metadata;
  for (const std::string& line : lines) {
    // Returns with metadata left empty, while dimensions and bitmap are already set.
    if (line.empty() || line.size() > kMaxMetadataLine) return bytes;
    metadata.push_back(static_cast<std::uint8_t>(line.size()));
    metadata.insert(metadata.end(), line.begin(), line.end());
  }
  // The 0 length byte that ends the list.
  metadata.push_back(0);
  bytes.metadata = std::move(metadata);
  return bytes;
}

}  // namespace velkore::fonts
