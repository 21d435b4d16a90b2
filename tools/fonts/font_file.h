// The font file: magic, metadata lines, width, height and a 256-glyph bitmap.
//
// Readers walk the file from the front in fixed steps, and every command-line font tool
// reports a failed step the same way (font_tool.h), so the steps live here once. The
// writer mirrors the steps so a tool can report each one it fails. The layout's
// constants are the library's (font_format.h), which the font object reads by too.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "font_format.h"

namespace velkore::fonts {

// The tools take heights up to this; PINFONT's resident program holds fewer rows.
inline constexpr int kMaxToolHeight = 32;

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

// The header fields that precede the bitmap.
struct FontHeader {
  int width = 0;
  int height = 0;
};

// Reads a font file step by step, so that a tool can print what it learnt (metadata
// lines, dimensions) before the next step fails.
class FontFileReader {
 public:
  FontFileReader() = default;
  FontFileReader(const FontFileReader&) = delete;
  FontFileReader& operator=(const FontFileReader&) = delete;

  bool Open(const std::string& path) { return file_.OpenForReading(path); }
  void Close() { file_.Close(); }

  // Magic, metadata lines (each handed to on_line as it is read; the end marker is not),
  // width 8 and a height from 1 to max_height.
  FontReadError ReadHeader(int max_height, const std::function<void(std::string_view)>& on_line,
                           FontHeader& header);

  // Exactly BitmapBytes(height) bytes; anything after them is left unread.
  FontReadError ReadBitmap(int height, std::vector<std::uint8_t>& bitmap);

 private:
  ToolFile file_;
};

// Writes a font file in the order the readers expect. Each step reports success so a
// tool can name the one that failed; the writer never drops a step on its own.
class FontFileWriter {
 public:
  FontFileWriter() = default;
  FontFileWriter(const FontFileWriter&) = delete;
  FontFileWriter& operator=(const FontFileWriter&) = delete;

  bool Create(const std::string& path) { return file_.Create(path); }
  // False when data could not be written out; the file of that name is then as it was.
  bool Close() { return file_.Close(); }

  bool WriteMagic();
  // A line of 1 to 255 bytes; an empty line cannot be stored and is refused.
  bool WriteMetadataLine(std::string_view line);
  bool WriteMetadataEnd();
  bool WriteDimensions(const FontHeader& header);
  bool WriteBitmap(const std::vector<std::uint8_t>& bitmap);

 private:
  ToolFile file_;
};

}  // namespace velkore::fonts
