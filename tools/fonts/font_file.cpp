#include "font_file.h"

#include <algorithm>

namespace velkore::fonts {

const char* ToolMessage(FontReadError error) {
  switch (error) {
    case FontReadError::None: return "";
    case FontReadError::Header: return "Reading Font Header";
    case FontReadError::Format: return "Invalid file format.";
    case FontReadError::Metadata: return "Reading font file.";
    case FontReadError::Width: return "Invalid font width";
    case FontReadError::Height: return "Invalid font height";
    case FontReadError::Data: return "Reading Font Data";
  }
  return "";
}

bool FontFileReader::Open(const std::string& path) {
  Close();
  file_ = std::fopen(path.c_str(), "rb");
  return file_ != nullptr;
}

void FontFileReader::Close() {
  if (file_ != nullptr) std::fclose(file_);
  file_ = nullptr;
}

bool FontFileReader::ReadBytes(void* data, std::size_t count) {
  return file_ != nullptr && std::fread(data, 1, count, file_) == count;
}

FontReadError FontFileReader::ReadHeader(int max_height,
                                         const std::function<void(std::string_view)>& on_line,
                                         FontHeader& header) {
  std::array<std::uint8_t, kFontMagic.size()> magic{};
  if (!ReadBytes(magic.data(), magic.size())) return FontReadError::Header;
  if (magic != kFontMagic) return FontReadError::Format;

  char line[255];
  for (;;) {
    std::uint8_t length = 0;
    if (!ReadBytes(&length, 1)) return FontReadError::Metadata;
    if (length == 0) break;
    if (!ReadBytes(line, length)) return FontReadError::Metadata;
    on_line(std::string_view(line, length));
  }

  std::uint8_t dimensions[2];
  if (!ReadBytes(dimensions, 2)) return FontReadError::Header;
  header.width = dimensions[0];
  header.height = dimensions[1];
  if (header.width != kGlyphWidth) return FontReadError::Width;
  if (header.height < 1 || header.height > max_height) return FontReadError::Height;
  return FontReadError::None;
}

FontReadError FontFileReader::ReadBitmap(int height, std::vector<std::uint8_t>& bitmap) {
  bitmap.assign(BitmapBytes(height), 0);
  return ReadBytes(bitmap.data(), bitmap.size()) ? FontReadError::None : FontReadError::Data;
}

bool FontFileWriter::Create(const std::string& path) {
  Close();
  file_ = std::fopen(path.c_str(), "wb");
  return file_ != nullptr;
}

bool FontFileWriter::Close() {
  if (file_ == nullptr) return true;
  const bool flushed = std::fflush(file_) == 0;
  const bool closed = std::fclose(file_) == 0;
  file_ = nullptr;
  return flushed && closed;
}

// Every step is flushed so that a full disk is reported by the step that hit it.
bool FontFileWriter::WriteBytes(const void* data, std::size_t count) {
  return file_ != nullptr && std::fwrite(data, 1, count, file_) == count &&
         std::fflush(file_) == 0;
}

bool FontFileWriter::WriteMagic() { return WriteBytes(kFontMagic.data(), kFontMagic.size()); }

bool FontFileWriter::WriteMetadataLine(std::string_view line) {
  if (line.empty() || line.size() > 255) return false;
  const auto length = static_cast<std::uint8_t>(line.size());
  return WriteBytes(&length, 1) && WriteBytes(line.data(), line.size());
}

bool FontFileWriter::WriteMetadataEnd() {
  const std::uint8_t end = 0;
  return WriteBytes(&end, 1);
}

bool FontFileWriter::WriteDimensions(const FontHeader& header) {
  const std::uint8_t bytes[2] = {static_cast<std::uint8_t>(header.width),
                                 static_cast<std::uint8_t>(header.height)};
  return WriteBytes(bytes, 2);
}

bool FontFileWriter::WriteBitmap(const std::vector<std::uint8_t>& bitmap) {
  return WriteBytes(bitmap.data(), bitmap.size());
}

}  // namespace velkore::fonts
