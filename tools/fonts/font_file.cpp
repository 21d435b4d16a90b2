#include "font_file.h"

#include <algorithm>

#include "dos_files.h"

namespace velkore::fonts {

namespace dos = machine::dos;

// Closing a replacement without committing it abandons it.
ToolFile::~ToolFile() {
  if (open_) dos::CloseFile(handle_);
}

bool ToolFile::OpenForReading(const std::string& path) {
  Close();
  open_ = dos::OpenFile(path, dos::kOpenRead, handle_) == dos::kSuccess;
  created_ = false;
  return open_;
}

bool ToolFile::Create(const std::string& path) {
  Close();
  open_ = dos::CreateReplacement(path, handle_) == dos::kSuccess;
  created_ = true;
  return open_;
}

bool ToolFile::Read(void* data, std::size_t count) {
  std::uint32_t done = 0;
  return open_ && dos::ReadFile(handle_, data, static_cast<std::uint32_t>(count), done) == dos::kSuccess &&
         done == count;
}

bool ToolFile::Write(const void* data, std::size_t count) {
  std::uint32_t done = 0;
  return open_ &&
         dos::WriteFile(handle_, data, static_cast<std::uint32_t>(count), done) == dos::kSuccess &&
         done == count;
}

bool ToolFile::Commit() { return open_ && dos::CommitFile(handle_) == dos::kSuccess; }

long ToolFile::Size() {
  std::uint32_t size = 0, start = 0;
  if (!open_ || dos::SeekFile(handle_, dos::SeekOrigin::kEnd, 0, size) != dos::kSuccess ||
      dos::SeekFile(handle_, dos::SeekOrigin::kStart, 0, start) != dos::kSuccess) {
    return 0;
  }
  return static_cast<long>(size);
}

bool ToolFile::Seek(SeekFrom from, std::int32_t offset, std::uint32_t& position) {
  return open_ && dos::SeekFile(handle_, static_cast<dos::SeekOrigin>(from), offset, position) ==
                      dos::kSuccess;
}

bool ToolFile::Close() {
  if (!open_) return true;
  open_ = false;
  return (created_ ? dos::CommitReplacement(handle_) : dos::CloseFile(handle_)) == dos::kSuccess;
}

FontReadError FontFileReader::ReadHeader(int max_height,
                                         const std::function<void(std::string_view)>& on_line,
                                         FontHeader& header) {
  std::array<std::uint8_t, kFontMagic.size()> magic{};
  if (!file_.Read(magic.data(), magic.size())) return FontReadError::Header;
  if (magic != kFontMagic) return FontReadError::Format;

  char line[kMaxMetadataLine];
  for (;;) {
    std::uint8_t length = 0;
    if (!file_.Read(&length, 1)) return FontReadError::Metadata;
    if (length == 0) break;
    if (!file_.Read(line, length)) return FontReadError::Metadata;
    on_line(std::string_view(line, length));
  }

  std::uint8_t dimensions[2];
  if (!file_.Read(dimensions, 2)) return FontReadError::Header;
  header.width = dimensions[0];
  header.height = dimensions[1];
  if (header.width != kGlyphWidth) return FontReadError::Width;
  if (header.height < 1 || header.height > max_height) return FontReadError::Height;
  return FontReadError::None;
}

FontReadError FontFileReader::ReadBitmap(int height, std::vector<std::uint8_t>& bitmap) {
  bitmap.assign(BitmapBytes(height), 0);
  return file_.Read(bitmap.data(), bitmap.size()) ? FontReadError::None : FontReadError::Data;
}

bool FontFileWriter::WriteMagic() { return file_.Write(kFontMagic.data(), kFontMagic.size()); }

bool FontFileWriter::WriteMetadataLine(std::string_view line) {
  if (line.empty() || line.size() > kMaxMetadataLine) return false;
  const auto length = static_cast<std::uint8_t>(line.size());
  return file_.Write(&length, 1) && file_.Write(line.data(), line.size());
}

bool FontFileWriter::WriteMetadataEnd() {
  const std::uint8_t end = 0;
  return file_.Write(&end, 1);
}

bool FontFileWriter::WriteDimensions(const FontHeader& header) {
  const std::uint8_t bytes[2] = {static_cast<std::uint8_t>(header.width),
                                 static_cast<std::uint8_t>(header.height)};
  return file_.Write(bytes, 2);
}

bool FontFileWriter::WriteBitmap(const std::vector<std::uint8_t>& bitmap) {
  return file_.Write(bitmap.data(), bitmap.size());
}

}  // namespace velkore::fonts
