// The font file: magic, metadata lines, width, height and a 256-glyph bitmap.
//
// Readers walk the file from the front in fixed steps, and every command-line font tool
// reports a failed step with the same message, so the steps and their messages live here
// once. The writer mirrors the steps so a tool can report each one it fails.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace velkore::fonts {

inline constexpr std::array<std::uint8_t, 10> kFontMagic = {'V', 'E', 'L', 'K', '-',
                                                             'F', 'O', 'N', 'T', 0x00};
inline constexpr int kGlyphCount = 256;
inline constexpr int kGlyphWidth = 8;
inline constexpr int kMaxToolHeight = 32;

// Bytes in a bitmap of the given glyph height.
constexpr std::size_t BitmapBytes(int height) { return std::size_t(kGlyphCount) * height; }

// Where a read stopped. Each value but None is a step of the reading order.
enum class FontReadError { None, Header, Format, Metadata, Width, Height, Data };

// The message the command-line tools print after "ERROR: " for a failed step.
const char* ToolMessage(FontReadError error);

// Printed without the "ERROR: " prefix when the font file cannot be opened.
inline constexpr const char* kOpenFontFailed = "Error opening VELK font file.";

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
  ~FontFileReader() { Close(); }

  bool Open(const std::string& path);
  void Close();

  // Magic, metadata lines (each handed to on_line as it is read; the end marker is not),
  // width 8 and a height from 1 to max_height.
  FontReadError ReadHeader(int max_height, const std::function<void(std::string_view)>& on_line,
                           FontHeader& header);

  // Exactly BitmapBytes(height) bytes; anything after them is left unread.
  FontReadError ReadBitmap(int height, std::vector<std::uint8_t>& bitmap);

 private:
  bool ReadBytes(void* data, std::size_t count);

  std::FILE* file_ = nullptr;
};

// Writes a font file in the order the readers expect. Each step reports success so a
// tool can name the one that failed; the writer never drops a step on its own.
class FontFileWriter {
 public:
  FontFileWriter() = default;
  FontFileWriter(const FontFileWriter&) = delete;
  FontFileWriter& operator=(const FontFileWriter&) = delete;
  ~FontFileWriter() { Close(); }

  bool Create(const std::string& path);
  // Flushes and closes; false when data could not be written out.
  bool Close();

  bool WriteMagic();
  // A line of 1 to 255 bytes; an empty line cannot be stored and is refused.
  bool WriteMetadataLine(std::string_view line);
  bool WriteMetadataEnd();
  bool WriteDimensions(const FontHeader& header);
  bool WriteBitmap(const std::vector<std::uint8_t>& bitmap);

 private:
  bool WriteBytes(const void* data, std::size_t count);

  std::FILE* file_ = nullptr;
};

}  // namespace velkore::fonts
