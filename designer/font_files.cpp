#include "font_files.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <span>
#include <string_view>

#include "bdf_font.h"
#include "dos_services.h"
#include "file_object.h"
#include "gzip_data.h"

namespace velkore {
namespace {

constexpr const char* kNoMemoryForFont = "There is not enough memory for the font.";

fonts::Bytes AsBytes(std::string_view bytes) {
  return {reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()};
}

bool IsFontFile(fonts::Bytes bytes) {
  return bytes.size() >= fonts::kFontMagic.size() &&
         std::equal(fonts::kFontMagic.begin(), fonts::kFontMagic.end(), bytes.begin());
}

// A PSF or BDF font the font file's model holds as it is (8 pixels wide, at most 256
// glyphs, no taller than `tallest`): read into it, as such fonts always were, keeping a
// PSF file's layout. False when the font needs the whole-font model, which a BDF font
// does when some of its glyphs have no code page 437 character to stand under: a PSF
// file's layout keeps such glyphs, a BDF read into the code page would lose them.
bool TakeAsFontFile(const ShortText& name, fonts::Bytes content, bool psf, int tallest, TFont& font,
                    PsfLayout& layout, std::string& reason) {
  fonts::PsfSource source;
  const fonts::ForeignRead read = psf ? fonts::ReadPsf(content, &source) : fonts::ReadBdf(content);
  if (!read.Succeeded() || read.font.header.height > tallest || read.lost_glyphs > 0) return false;
  const fonts::FontFileParts& parts = read.font;
  if (!font.TakeFont(name, static_cast<std::uint8_t>(parts.header.height), parts.bitmap.data(),
                     parts.lines)) {
    reason = kNoMemoryForFont;
    return true;
  }
  if (psf) layout = std::move(source);
  return true;
}

// A PSF or BDF font into `font`; false, with the reader's reason, when there is none.
// Only a font the font file's model cannot hold (wider, more glyphs, taller than
// `tallest`) is taken whole, in its own file's layout (TFont::GetGlyphFont).
bool TakeForeignFont(const ShortText& name, fonts::Bytes content, int tallest, TFont& font,
                     PsfLayout& layout, std::string& reason) {
  const bool psf = fonts::IsPsf(content);
  fonts::GlyphFontRead whole = psf ? fonts::ReadPsfFont(content) : fonts::ReadBdfFont(content);
  const bool fits_font_file = !whole.Succeeded() || (whole.font.width == fonts::kGlyphWidth &&
                                                     whole.font.GlyphCount() <= fonts::kGlyphCount);
  if (fits_font_file && TakeAsFontFile(name, content, psf, tallest, font, layout, reason))
    return reason.empty();
  if (!whole.Succeeded()) {
    reason = whole.error;
    return false;
  }
  if (!font.TakeGlyphFont(name, std::move(whole.font))) {
    reason = kNoMemoryForFont;
    return false;
  }
  return true;
}

// The first bytes of a file read to tell what it holds: enough for every header the
// formats begin with, a BDF font's properties too.
constexpr std::size_t kHeadBytes = 1024 * 1024;
// A PSF font's Unicode table holds at most this much for each glyph: a glyph stands for
// a few characters and sequences (the console's fonts take well under 100 bytes).
constexpr std::uint64_t kTableBytesPerGlyph = 1024;
// A BDF glyph's text besides its bitmap rows at most (its name, encoding, widths, box,
// a comment or two), and the font's end after the last glyph.
constexpr std::uint64_t kBdfGlyphText = 1024;
constexpr std::uint64_t kBdfEndRoom = 64 * 1024;
// What a gzip stream adds to its content at most: deflate's stored blocks (5 bytes in
// 64 KiB, well within a thousandth), and a header with a name, a comment and extra fields.
constexpr std::uint64_t kGzipHeaderRoom = 128 * 1024;

std::uint32_t LittleEndian32(fonts::Bytes bytes, std::size_t at) {
  return static_cast<std::uint32_t>(bytes[at]) | static_cast<std::uint32_t>(bytes[at + 1]) << 8 |
         static_cast<std::uint32_t>(bytes[at + 2]) << 16 | static_cast<std::uint32_t>(bytes[at + 3]) << 24;
}

// The first number in `text`, 0 when there is none.
std::uint64_t NumberIn(std::string_view text) {
  const std::size_t digit = text.find_first_of("0123456789");
  std::uint64_t number = 0;
  if (digit != std::string_view::npos) std::from_chars(text.data() + digit, text.data() + text.size(), number);
  return number;
}

// A BDF font's largest size: its head up to the CHARS line, then for each glyph that
// line announces the most text a glyph of the font's bounding box takes. 0 when `head`
// has no CHARS line.
std::uint64_t LargestBdf(std::string_view head) {
  std::uint64_t width = 0, height = 0;
  for (std::size_t at = 0, end = 0; (end = head.find('\n', at)) != std::string_view::npos; at = end + 1) {
    std::string_view line = head.substr(at, end - at);
    line.remove_prefix(std::min(line.find_first_not_of(" \t"), line.size()));
    if (line.starts_with("FONTBOUNDINGBOX")) {
      line.remove_prefix(15);
      width = NumberIn(line);
      line.remove_prefix(std::min(line.find_first_of(" \t", line.find_first_not_of(" \t")), line.size()));
      height = NumberIn(line);
    } else if (line.starts_with("CHARS")) {
      const std::uint64_t row = 2 * ((width + 7) / 8) + 2;
      return end + 1 + NumberIn(line.substr(5)) * (kBdfGlyphText + height * row) + kBdfEndRoom;
    }
  }
  return 0;
}

// The most bytes a file can have that holds the PSF or BDF font `head` (its first bytes,
// the whole file when `whole`) begins; 0 when it begins none. A PSF header tells its
// glyphs (the table after them has a bound per glyph), a BDF font its glyphs and their
// box; a BDF font that says neither in the head is as large as the head allows.
std::uint64_t LargestFileFor(fonts::Bytes head, bool whole) {
  if (fonts::IsBdf(head)) {
    const std::uint64_t largest =
        LargestBdf(std::string_view(reinterpret_cast<const char*>(head.data()), head.size()));
    return largest != 0 ? largest : whole ? head.size() : kHeadBytes;
  }
  if (!fonts::IsPsf(head)) return 0;
  if (head.size() >= 32 && head[0] == 0x72) {
    const std::uint64_t glyphs = LittleEndian32(head, 16);
    const bool table = (LittleEndian32(head, 12) & 1) != 0;
    return LittleEndian32(head, 8) + glyphs * LittleEndian32(head, 20) +
           (table ? glyphs * kTableBytesPerGlyph : 0);
  }
  if (head.size() < 4) return 0;
  const std::uint64_t glyphs = (head[2] & 0x01) != 0 ? 512 : 256;
  const bool table = (head[2] & 0x06) != 0;
  return 4 + glyphs * head[3] + (table ? glyphs * kTableBytesPerGlyph : 0);
}

// A file's bytes read from its start, in host memory that the host may refuse without
// ending the program.
struct FileBytes {
  struct Free {
    void operator()(std::uint8_t* block) const { std::free(block); }
  };
  std::unique_ptr<std::uint8_t, Free> block;
  std::size_t size = 0;
  fonts::Bytes View() const { return {block.get(), size}; }
};

constexpr const char* kTooLargeForItsFont = "The file is larger than the font it begins could be.";
constexpr const char* kNoMemoryForFile = "There is not enough memory to read the file.";

// Reads on from where `bytes` end in `file` until they hold its first `size` bytes, so
// that each byte is read once however far the file must be read to tell what it holds.
// False when the read fails, or memory (the reason then says so).
bool ReadOn(TFile& file, FileBytes& bytes, std::size_t size, std::string& reason) {
  if (size <= bytes.size) return true;
  auto* grown = static_cast<std::uint8_t*>(std::realloc(bytes.block.get(), size));
  if (grown == nullptr) {
    reason = kNoMemoryForFile;
    return false;
  }
  static_cast<void>(bytes.block.release());
  bytes.block.reset(grown);
  file.Seek(static_cast<std::int32_t>(bytes.size));
  file.ReadChecked(grown + bytes.size, static_cast<std::uint32_t>(size - bytes.size));
  bytes.size = size;
  return file.LastError() == 0;
}

// A PSF or BDF font, gzip-compressed or not, read whole: only once the first bytes (the
// head `bytes` holds) have told what the file holds and how large it may then be, so a
// large file that cannot be the font it begins is refused without reading it.
bool ReadForeignFont(const ShortText& name, TFile& file, std::int32_t size, FileBytes bytes,
                     int tallest, TFont& font, PsfLayout& layout, std::string& reason) {
  const bool compressed = fonts::IsGzip(bytes.View());
  const bool whole = bytes.size == static_cast<std::size_t>(size);
  std::uint64_t largest = compressed ? kGzipHeaderRoom : LargestFileFor(bytes.View(), whole);
  // Neither a PSF nor a BDF font begins here: nothing to read.
  if (largest == 0) return false;
  if (compressed && size >= 4) {
    // The content's size, as the stream's last four bytes say (modulo 4 GiB).
    std::uint8_t tail[4] = {};
    file.Seek(size - 4);
    file.ReadChecked(tail, sizeof tail);
    if (file.LastError() != 0) return false;
    const std::uint64_t content = LittleEndian32(fonts::Bytes(tail, 4), 0);
    largest += content + content / 1024;
  }
  if (static_cast<std::uint64_t>(size) > largest) {
    reason = kTooLargeForItsFont;
    return false;
  }
  if (!ReadOn(file, bytes, static_cast<std::size_t>(size), reason)) return false;
  file.Close();
  if (!compressed) return TakeForeignFont(name, bytes.View(), tallest, font, layout, reason);
  std::string content;
  if (!fonts::Gunzip(bytes.View(), fonts::kLargestFontInput, content, reason)) return false;
  bytes.block.reset();
  const fonts::Bytes view = AsBytes(content);
  if (IsFontFile(view)) {
    reason = "A Velkore font file is read uncompressed.";
    return false;
  }
  const std::uint64_t largest_content =
      LargestFileFor(view.first(std::min(view.size(), kHeadBytes)), view.size() <= kHeadBytes);
  if (largest_content == 0) return false;
  if (view.size() > largest_content) {
    reason = kTooLargeForItsFont;
    return false;
  }
  return TakeForeignFont(name, view, tallest, font, layout, reason);
}

// A device is never read: it holds no font and may keep a reader waiting for ever.
bool ReadAnyFont(const ShortText& name, int tallest, TFont& font, PsfLayout& layout,
                 std::string& reason) {
  TFile file;
  file.Assign(name);
  file.ResetReadOnly();
  if (file.LastError() != 0 || IsDevice(file)) return false;
  // A size beyond 32 bits reads as FFFFFFFFh, negative here: too large as well.
  const std::int32_t size = file.FileSize();
  if (file.LastError() != 0) return false;
  if (size < 0 || static_cast<std::size_t>(size) > fonts::kLargestFontInput) {
    reason = "The file is larger than " + std::to_string(fonts::kLargestFontInput / (1024 * 1024)) +
             " MiB.";
    return false;
  }
  const auto first_bytes = [size](std::size_t count) {
    return std::min(static_cast<std::size_t>(size), count);
  };
  FileBytes head;
  if (!ReadOn(file, head, first_bytes(fonts::kFontMagic.size()), reason)) return false;
  if (IsFontFile(head.View())) {
    file.Close();
    // The font object reads its own file, with all it keeps of it, in the library's heap,
    // which refuses a bitmap larger than memory allows; its magic alone was read here.
    font.SetFileName(name);
    return font.GetBitmap() != nullptr;
  }
  if (!ReadOn(file, head, first_bytes(kHeadBytes), reason)) return false;
  return ReadForeignFont(name, file, size, std::move(head), tallest, font, layout, reason);
}

enum class Format { kFontFile, kPsf, kBdf };

// The format a file's name asks for, and whether it is to be compressed.
struct NamedFormat {
  Format format = Format::kFontFile;
  bool gzip = false;
};

NamedFormat FormatNamed(std::string_view name) {
  std::string lower(name);
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  std::string_view rest = lower;
  const bool gzip = rest.ends_with(".gz");
  if (gzip) rest.remove_suffix(3);
  if (rest.ends_with(".psf") || rest.ends_with(".psfu")) return {Format::kPsf, gzip};
  if (rest.ends_with(".bdf")) return {Format::kBdf, gzip};
  return {};
}

// The font in the font file's model: its metadata lines as a font file would hold them
// and its 256 glyphs.
fonts::FontFileParts PartsOf(const TFont& font) {
  fonts::FontFileParts parts;
  parts.lines = font.MetadataLines();
  parts.header = {font.GetWidth(), font.GetHeight()};
  parts.bitmap.assign(font.GetBitmap(), font.GetBitmap() + fonts::BitmapBytes(font.GetHeight()));
  return parts;
}

// The font's bitmap as it stands, in a copy of the whole font it came with, in the format
// a name asks for: PSF keeps the font's own version, and a BDF font goes to PSF2.
fonts::GlyphFont EditedGlyphFont(const TFont& font, const fonts::GlyphFont& whole, Format format) {
  fonts::GlyphFont edited = whole;
  edited.bitmap.assign(font.GetBitmap(), font.GetBitmap() + font.BitmapLength());
  const bool as_bdf = format == Format::kBdf;
  if (as_bdf == (whole.format == fonts::GlyphFontFormat::kBdf)) return edited;
  return edited.Converted(as_bdf ? fonts::GlyphFontFormat::kBdf : fonts::GlyphFontFormat::kPsf2);
}

// A font taken whole from a PSF or BDF file: written in its own file's layout, or
// converted for the other format; a font file takes it only when it holds 256 glyphs 8
// pixels wide. A refusal says why in `notices`.
bool WriteGlyphFont(const ShortText& name, NamedFormat named, TFont& font,
                    const fonts::GlyphFont& whole, std::vector<std::string>& notices) {
  if (named.format == Format::kFontFile) {
    const std::string refusal = font.FontFileRefusal();
    if (!refusal.empty()) {
      notices = {refusal};
      return false;
    }
    return font.SaveToFile(name);
  }
  const fonts::GlyphFont edited = EditedGlyphFont(font, whole, named.format);
  std::string bytes;
  if (named.format == Format::kBdf) {
    const std::string left_out = fonts::BdfLeftOutCodes(edited);
    if (!left_out.empty()) notices.push_back(left_out);
    bytes = fonts::WriteBdfFont(edited, fonts::UntitledName(name.View()));
  } else {
    const std::string refusal = fonts::PsfRefusal(edited, edited.format);
    if (!refusal.empty()) {
      notices = {refusal};
      return false;
    }
    bytes = fonts::WritePsfFont(edited);
  }
  if (named.gzip) bytes = fonts::Gzip(bytes);
  return !bytes.empty() && WriteFontBytes(name, bytes);
}

}  // namespace

bool ReadFontFile(const ShortText& name, TFont& font, PsfLayout& layout, std::string& reason,
                  int tallest) {
  layout.reset();
  reason.clear();
  if (ReadAnyFont(name, tallest, font, layout, reason)) return true;
  font.Clear();
  layout.reset();
  return false;
}

bool WriteFontFile(const ShortText& name, TFont& font, const PsfLayout& layout,
                   std::vector<std::string>& notices) {
  const NamedFormat named = FormatNamed(name.View());
  if (font.GetGlyphFont() != nullptr && font.GetBitmap() != nullptr)
    return WriteGlyphFont(name, named, font, *font.GetGlyphFont(), notices);
  if (named.format == Format::kFontFile || font.GetBitmap() == nullptr)
    return font.SaveToFile(name);
  const fonts::FontFileParts parts = PartsOf(font);
  std::string bytes;
  if (named.format == Format::kBdf) {
    bytes = fonts::WriteBdf(parts, fonts::UntitledName(name.View()));
  } else {
    notices = fonts::DroppedLineNotices(parts.lines, "PSF font");
    bytes = layout ? fonts::WritePsfInLayout(*layout, parts, notices)
                   : fonts::WritePsf(parts, fonts::PsfVersion::kPsf2);
  }
  // Only zlib without memory gives nothing back.
  if (named.gzip) bytes = fonts::Gzip(bytes);
  return !bytes.empty() && WriteFontBytes(name, bytes);
}

std::string NameInOwnFormat(std::string_view name, const TFont& font, const PsfLayout& layout) {
  std::string own(name);
  const Format format = FormatNamed(name).format;
  const fonts::GlyphFont* whole = font.GetGlyphFont();
  if (whole != nullptr && whole->format == fonts::GlyphFontFormat::kBdf) {
    if (format != Format::kBdf) own += ".bdf";
  } else if ((layout || whole != nullptr) && format != Format::kPsf) {
    own += ".psf";
  }
  return own;
}

}  // namespace velkore
