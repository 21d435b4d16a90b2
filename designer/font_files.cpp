#include "font_files.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <span>
#include <string_view>

#include "bdf_font.h"
#include "dos_services.h"
#include "file_object.h"
#include "gzip_data.h"

namespace velkore {
namespace {

fonts::Bytes AsBytes(std::string_view bytes) {
  return {reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()};
}

// The whole file; false when it cannot be read, or is a device (which holds no font and
// may keep a reader waiting for ever), with `reason` set when the user needs to know more.
bool ReadWholeFile(const ShortText& name, std::string& bytes, std::string& reason) {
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
  bytes.assign(static_cast<std::size_t>(size), '\0');
  file.ReadChecked(bytes.data(), static_cast<std::uint32_t>(size));
  return file.LastError() == 0;
}

bool IsFontFile(fonts::Bytes bytes) {
  return bytes.size() >= fonts::kFontMagic.size() &&
         std::equal(fonts::kFontMagic.begin(), fonts::kFontMagic.end(), bytes.begin());
}

// A PSF or BDF font into `font`; false, with the reader's reason, when there is none.
bool TakeForeignFont(const ShortText& name, fonts::Bytes content, TFont& font, PsfLayout& layout,
                     std::string& reason) {
  fonts::PsfSource source;
  const bool psf = fonts::IsPsf(content);
  const fonts::ForeignRead read = psf ? fonts::ReadPsf(content, &source) : fonts::ReadBdf(content);
  if (!read.Succeeded()) {
    reason = read.error;
    return false;
  }
  const fonts::FontFileParts& parts = read.font;
  if (!font.TakeFont(name, static_cast<std::uint8_t>(parts.header.height), parts.bitmap.data(),
                     parts.lines)) {
    reason = "There is not enough memory for the font.";
    return false;
  }
  if (psf) layout = std::move(source);
  return true;
}

bool ReadAnyFont(const ShortText& name, TFont& font, PsfLayout& layout, std::string& reason) {
  std::string bytes;
  if (!ReadWholeFile(name, bytes, reason)) return false;
  const bool compressed = fonts::IsGzip(AsBytes(bytes));
  std::string content;
  if (compressed && !fonts::Gunzip(AsBytes(bytes), fonts::kLargestFontInput, content, reason))
    return false;
  const fonts::Bytes view = AsBytes(compressed ? content : bytes);
  if (IsFontFile(view)) {
    if (compressed) {
      reason = "A Velkore font file is read uncompressed.";
      return false;
    }
    // The font object reads its own file, with all it keeps of it.
    font.SetFileName(name);
    return font.GetBitmap() != nullptr;
  }
  if (fonts::IsPsf(view) || fonts::IsBdf(view))
    return TakeForeignFont(name, view, font, layout, reason);
  return false;
}

enum class Format { kFontFile, kPsf, kBdf };

// The format a file's name asks for, and whether it is to be compressed.
struct NamedFormat {
  Format format = Format::kFontFile;
  bool gzip = false;
};

NamedFormat FormatNamed(const ShortText& name) {
  std::string lower(name.View());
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

}  // namespace

bool ReadFontFile(const ShortText& name, TFont& font, PsfLayout& layout, std::string& reason) {
  layout.reset();
  reason.clear();
  if (ReadAnyFont(name, font, layout, reason)) return true;
  font.Clear();
  layout.reset();
  return false;
}

bool WriteFontFile(const ShortText& name, TFont& font, const PsfLayout& layout,
                   std::vector<std::string>& notices) {
  const NamedFormat named = FormatNamed(name);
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

}  // namespace velkore
