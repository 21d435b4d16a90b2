#include "font_file.h"

#include <span>
#include <vector>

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

namespace {

FontReadError ReadErrorOf(FontFileError error) {
  switch (error) {
    case FontFileError::None:
      return FontReadError::None;
    case FontFileError::Header:
      return FontReadError::Header;
    case FontFileError::Format:
      return FontReadError::Format;
    case FontFileError::Metadata:
      return FontReadError::Metadata;
    case FontFileError::Width:
      return FontReadError::Width;
    case FontFileError::Height:
      return FontReadError::Height;
    case FontFileError::Data:
      break;
  }
  return FontReadError::Data;
}

}  // namespace

// Each step reads just the bytes the parser wants, so a file is never read past its
// bitmap and a stream is not waited on for bytes the font does not have.
FontReadError ReadFontFile(const std::string& path, int max_height, FontFileParts& parts) {
  ToolFile file;
  if (!file.OpenForReading(path)) return FontReadError::Open;
  FontFileParser parser({.min_height = 1, .max_height = max_height, .whole_bitmap = true});
  std::vector<std::uint8_t> step;
  while (parser.Wanted() > 0) {
    step.resize(parser.Wanted());
    // A read cut short gives the parser nothing: where the file ends tells the failure.
    const bool read = file.Read(step.data(), step.size());
    parser.Take(read ? std::span<const std::uint8_t>(step) : std::span<const std::uint8_t>());
  }
  parts = parser.TakeParts();
  return ReadErrorOf(parser.Error());
}

}  // namespace velkore::fonts
