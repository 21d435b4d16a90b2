// The font file as the tools read it: through a file of the virtual PC, with the read
// failing in one of a fixed list of steps, which every command-line font tool reports
// the same way (font_tool.h). The bytes themselves are the library's codec's
// (font_codec.h), which the font object reads and writes by too.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "font_codec.h"

namespace velkore::fonts {

// The tools take heights up to this; PINFONT's resident program holds fewer rows.
inline constexpr int kMaxToolHeight = kMaxGlyphHeight;

// Where a read stopped. Each value but None is a step of the reading order.
enum class FontReadError { None, Open, Header, Format, Metadata, Width, Height, Data };

// Where a seek counts from: DOS function 42h's origins, in its order.
enum class SeekFrom { kStart = 0, kCurrent = 1, kEnd = 2 };

// A file of the tools, opened through the DOS services of the virtual PC, so DOS paths
// ("FONTS\VGA.FNT", "C:\WORK\A.FNT") and host paths both work. Closed when it goes; a
// file being created that was not closed is dropped then.
class ToolFile {
 public:
  ToolFile() = default;
  ToolFile(const ToolFile&) = delete;
  ToolFile& operator=(const ToolFile&) = delete;
  ~ToolFile();

  bool OpenForReading(const std::string& path);
  // Creates the file. It is written beside any file of that name, which it replaces only
  // when Close finds it complete: a tool that fails on the way (a full disk) leaves the
  // user's old file whole, and no file where there was none.
  bool Create(const std::string& path);
  // False when the file is not open or ends before `count` bytes.
  bool Read(void* data, std::size_t count);
  // False unless every byte was written (a full disk writes fewer).
  bool Write(const void* data, std::size_t count);
  // Puts what was written on the disk; false when some of it did not fit (writes are
  // gathered, so a full disk may show only here or at Close).
  bool Commit();
  // The size in bytes; 0 when it cannot be told, 4294967295 for a file DOS cannot measure.
  long Size();
  // Moves the file position `offset` bytes from `from` and answers the new position.
  bool Seek(SeekFrom from, std::int32_t offset, std::uint32_t& position);
  // For a created file, makes it the file of its name; false, and the new file dropped,
  // when some of it could not be written out.
  bool Close();
  bool IsOpen() const { return open_; }

 private:
  std::uint16_t handle_ = 0;
  bool open_ = false;
  bool created_ = false;
};

// Reads the font file at `path` through its bitmap, never further, taking heights from 1
// to max_height. On a failure `parts` holds what came before it: the lines read, and the
// dimensions once they were.
FontReadError ReadFontFile(const std::string& path, int max_height, FontFileParts& parts);

}  // namespace velkore::fonts
