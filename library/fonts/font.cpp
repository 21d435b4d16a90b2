/*
 * Implements TFont, which holds either of two kinds of font. One is a 256-glyph font file: a list
 * of metadata items plus a raw bitmap on the accounted heap. The other is a PSF or BDF glyph font:
 * its bitmap sits in the same kind of heap block, and the rest of the font lives in glyph_font_.
 * Fonts are loaded through LoadFromFile, LoadGlyphFont or TakeFont, each starting from Clear, and
 * saved through SaveToFile or SaveGlyphFont, both ending in WriteFontBytes. SetActive hands
 * bitmap_ to the display, so Clear, ReplaceBitmap and Swap turn the font inactive before touching
 * it.
 */
#include "font.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "accounted_heap.h"
#include "dos_services.h"
#include "file_object.h"
#include "bdf_font.h"
#include "font_codec.h"
#include "gzip_data.h"
#include "psf_font.h"
#include "palette.h"
#include "pc_memory.h"
#include "text_screen.h"

namespace velkore {
namespace {

using fonts::kGlyphCount;
using fonts::kGlyphWidth;

// The system BIOS's identification texts: who made it, and its version.
constexpr std::uint16_t kBiosMakerOffset = 0xE00E;
// Offsets into the system ROM segment; BiosText reads the zero-terminated text at each.
constexpr std::uint16_t kBiosVersionOffset = 0xE061;
// At most this many characters are read, so a text without its terminating zero still ends.
constexpr std::size_t kBiosTextLength = 254;
constexpr const char* kEmulatorUrl = "https://www.dosbox.com/";

// The zero-terminated text the system ROM holds at `offset`.
ShortText BiosText(std::uint16_t offset) {
  // The ROM is read in place through a real-mode pointer; nothing is copied until AsciizToStr
  // builds the text.
  const auto* text = reinterpret_cast<const char*>(
      machine::RealPointer(machine::kSystemRomSegment, offset));
  return AsciizToStr(std::span<const char>(text, kBiosTextLength));
}

// One entry of CaptureRomFont's table: the cell height, the metadata line added as the title, and
// the file name the captured font takes.
struct RomFontKind {
  std::uint8_t height;
  const char* title;
  const char* file_name;
};

// Indexed by the kRomFont constants, so the order must match them: entry 2 is the 8x8 glyphs in
// 14-row cells.
constexpr std::array<RomFontKind, 6> kRomFontKinds = {{
    {14, "TITLE=Default System 8x14 Font", "SYS_814.FNT"},
    {8, "TITLE=Default System 8x8 Font", "SYS_808.FNT"},
    {14, "TITLE=Default System 8x8 Font", "SYS_808.FNT"},
    {14, "TITLE=Alternate System 9x14 Font", "SYS_914.FNT"},
    {16, "TITLE=Default System 8x16 Font", "SYS_816.FNT"},
    {16, "TITLE=Alternate System 8x16 Font", "SYS_816A.FNT"},
}};

// Resolves RomFontPointer's far pointer for a table number into a usable address.
const std::uint8_t* RomTable(std::uint8_t which) { return machine::FarPointer(RomFontPointer(which)); }

// The 8x8 font is two ROM tables of 128 glyphs each. Every glyph goes to its own place
// in the bitmap, its 8 rows at the top of a taller cell (kind 2 holds them in 14 rows).
void CopyEightDotGlyphs(std::uint8_t* bitmap, int height) {
  // 128 glyphs per table: glyph 200 comes from the upper table at (200 - 128) x 8 = 576 and goes
  // to 200 x height in the bitmap.
  constexpr int kHalf = kGlyphCount / 2;
  for (int c = 0; c < kGlyphCount; ++c) {
    const std::uint8_t* table = RomTable(c < kHalf ? kRomFont8x8 : kRomFont8x8In14);
    // The min keeps a cell shorter than 8 rows from taking bytes of the next glyph; taller cells
    // keep their lower rows as the zeros AllocateBitmap wrote.
    std::memcpy(bitmap + c * height, table + (c % kHalf) * 8, std::min(8, height));
  }
}

}  // namespace

TFont::TFont(const ShortText& name) : TPersistent(name), header_("TFontHeader") {
  // The header list is a member, not a heap object, so it must not dispose of itself; its items
  // still belong to it.
  header_.SetAutoDispose(false);
  header_.SetParent(this);
}

TFont::~TFont() { TearDown(); }

ShortText TFont::ClassName(const ShortText& query) const {
  return ClassNameOf<TPersistent>(*this, "TFont", query);
}

void TFont::Done() {
  Clear();
  header_.Done();
  TPersistent::Done();
}

bool TFont::AllocateBitmap(std::uint32_t size) {
  // A size of 0 still gets a 1-byte block, so success always leaves bitmap_ non-null while
  // bitmap_size_ stays 0. The previous bitmap_ is overwritten, not freed, so callers must have
  // cleared it or saved it first.
  bitmap_ = static_cast<std::uint8_t*>(machine::HeapAllocate(std::max<std::size_t>(size, 1)));
  if (bitmap_ == nullptr) return false;
  std::memset(bitmap_, 0, std::max<std::size_t>(size, 1));
  bitmap_size_ = size;
  return true;
}

void TFont::AddHeaderLine(const ShortText& line) { header_.Add(new TListItem(line)); }

bool TFont::ReadFontFile() {
  TFile file;
  file.Assign(file_name_);
  file.ResetReadOnly();
  // A device (a FIFO, a terminal) holds no font file and may keep a reader waiting for
  // ever.
  if (file.LastError() != 0 || IsDevice(file)) return false;

  // Any height goes, and the bitmap is read here rather than by the parser: it is every
  // byte after the height, however many or few.
  fonts::FontFileParser parser({.min_height = 0, .max_height = 255, .whole_bitmap = false});
  // The parser asks for exactly the bytes it needs next; a short read sets LastError and ends the
  // load.
  std::vector<std::uint8_t> step;
  while (parser.Wanted() > 0) {
    step.resize(parser.Wanted());
    file.ReadChecked(step.data(), static_cast<std::uint32_t>(step.size()));
    if (file.LastError() != 0) return false;
    parser.Take(step);
  }
  if (parser.Error() != fonts::FontFileError::None) return false;
  const fonts::FontFileParts& parts = parser.Parts();
  // Each metadata line of the file becomes one header item, in file order.
  for (const std::string& line : parts.lines) AddHeaderLine(line);
  // The header keeps the empty line that ends the list as an item of its own, as a new
  // blank font's does; saving leaves it out.
  AddHeaderLine(ShortText());
  // The parser was allowed heights 0 to 255, so the narrowing keeps every accepted height.
  width_ = static_cast<std::uint8_t>(parts.header.width);
  height_ = static_cast<std::uint8_t>(parts.header.height);

  // Every byte left is bitmap, however many (the original kept 16 bits of the count,
  // so a file with more than 64 KiB behind its height lost its glyphs, and saving it
  // cut the file); a cut bitmap is padded with empty rows up to 256 glyphs, so each
  // glyph has all its rows.
  const std::int32_t size = file.FileSize();
  if (file.LastError() != 0 || size < file.FilePos()) return false;
  // Worked case, height 16: with 1,000 bytes left, whole is 256 x 16 = 4,096, 1,000 are read and
  // the rest stay zero; with 70,000 left, all 70,000 are kept.
  const auto read = static_cast<std::uint32_t>(size - file.FilePos());
  const auto whole = std::max<std::uint32_t>(read, static_cast<std::uint32_t>(fonts::BitmapBytes(height_)));
  // MemoryAvailable takes a signed 32-bit count, so anything larger is refused before it could
  // turn negative.
  constexpr auto kLargest = static_cast<std::uint32_t>(std::numeric_limits<std::int32_t>::max());
  if (whole > kLargest || !MemoryAvailable(static_cast<std::int32_t>(whole)) || !AllocateBitmap(whole)) {
    return false;
  }
  file.ReadChecked(bitmap_, read);
  return file.LastError() == 0;
}

bool TFont::LoadFromFile() {
  // Clear empties file_name_, so the name is kept across it and put back.
  const ShortText name = file_name_;
  Clear();
  file_name_ = name;
  if (file_name_.Empty()) return false;
  const bool loaded = ReadFontFile();
  // A partial read may have filled the header and bitmap already; Clear drops them so failure
  // leaves an empty font.
  if (!loaded) Clear();
  return loaded;
}

bool TFont::SaveToFile(const ShortText& name) {
  // Glyph fonts that do not fit the font file's limits are refused here rather than written cut.
  if (!FontFileRefusal().empty()) return false;
  const fonts::FontFileBytes parts =
      fonts::EncodeFontFile(MetadataLines(), {width_, height_}, {bitmap_, bitmap_size_});
  // Every line is trimmed and none is empty, so each can be stored.
  if (!parts.metadata) return false;
  std::string bytes;
  const auto add = [&bytes](std::span<const std::uint8_t> part) {
    bytes.append(reinterpret_cast<const char*>(part.data()), part.size());
  };
  add(parts.magic);
  add(*parts.metadata);
  add(parts.dimensions);
  // An empty font writes only magic, metadata and dimensions.
  if (bitmap_ != nullptr) add(parts.bitmap);
  return WriteFontBytes(name, bytes);
}

std::vector<std::string> TFont::MetadataLines() const {
  std::vector<std::string> lines;
  for (const TListItem* item = header_.First; item != nullptr; item = item->Next) {
    // Lines are trimmed before the emptiness test, so a line of spaces is dropped as well.
    const ShortText line = Trim(item->GetName());
    if (!line.Empty()) lines.emplace_back(line.View());
  }
  return lines;
}

bool WriteFontBytes(const ShortText& name, std::string_view bytes) {
  TFile file;
  file.Assign(name);
  // The caller relies on RewriteReplacing to leave the old file whole when writing fails.
  file.RewriteReplacing();
  if (file.LastError() != 0) return false;
  if (IsDevice(file)) {
    // The opened device is closed before refusing, so no handle is left open.
    file.Close();
    return false;
  }
  file.WriteChecked(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
  const bool written = file.LastError() == 0;
  file.Close();
  // Close can fail after a successful write, so its error counts too.
  return written && file.LastError() == 0;
}

bool TFont::ReplaceBitmap(std::uint8_t height, const std::uint8_t* glyphs) {
  // Glyph fonts are refused because their bitmap need not be 256 x height bytes.
  if (bitmap_ == nullptr || glyph_font_ != nullptr) return false;
  const bool active = active_;
  // The display holds bitmap_ while active, so the font is switched off before the old block is
  // freed and back on to hand over the new one.
  if (active) SetActive(false);
  std::uint8_t* old = bitmap_;
  const std::uint32_t old_size = bitmap_size_;
  const auto size = static_cast<std::uint32_t>(fonts::BitmapBytes(height));
  if (!MemoryAvailable(static_cast<std::int32_t>(size)) || !AllocateBitmap(size)) {
    // AllocateBitmap has overwritten bitmap_ on failure, so the old block and size are put back,
    // leaving the font unchanged.
    bitmap_ = old;
    bitmap_size_ = old_size;
    return false;
  }
  // `glyphs` must hold BitmapBytes(height) bytes.
  std::memcpy(bitmap_, glyphs, size);
  machine::HeapFree(old);
  height_ = height;
  if (active) SetActive(true);
  return true;
}

bool TFont::TakeFont(const ShortText& file_name, std::uint8_t height, const std::uint8_t* glyphs,
                     std::span<const std::string> lines) {
  Clear();
  const auto size = static_cast<std::uint32_t>(fonts::BitmapBytes(height));
  if (!MemoryAvailable(static_cast<std::int32_t>(size)) || !AllocateBitmap(size)) return false;
  std::memcpy(bitmap_, glyphs, size);
  for (const std::string& line : lines) AddHeaderLine(line);
  // The empty item matches the one ReadFontFile adds.
  AddHeaderLine(ShortText());
  width_ = kGlyphWidth;
  height_ = height;
  file_name_ = file_name;
  return true;
}

void TFont::Swap(TFont& other) {
  SetActive(false);
  other.SetActive(false);
  std::swap(bitmap_, other.bitmap_);
  std::swap(bitmap_size_, other.bitmap_size_);
  std::swap(file_name_, other.file_name_);
  std::swap(width_, other.width_);
  std::swap(height_, other.height_);
  std::swap(glyph_font_, other.glyph_font_);
  // The metadata items move from one list to the other (Add takes an item out of its list).
  std::vector<TListItem*> mine;
  // Item pointers are gathered first: adding other's items to header_ while walking header_ would
  // walk into them too.
  for (TListItem* item = header_.First; item != nullptr; item = item->Next) mine.push_back(item);
  while (other.header_.First != nullptr) header_.Add(other.header_.First);
  for (TListItem* item : mine) other.header_.Add(item);
}

ShortText TFont::GetFileName() const { return file_name_; }

void TFont::SetFileName(const ShortText& name) {
  if (name == file_name_) return;
  file_name_ = name;
  // LoadFromFile has already cleared the font on failure; the name is emptied so no name is kept
  // without a font.
  if (!LoadFromFile()) file_name_ = ShortText();
}

bool TFont::GetActive() const { return active_; }

void TFont::SetActive(bool active) {
  if (active == active_) return;
  if (active) {
    // The VGA takes 256 glyphs 8 pixels wide, no other font.
    if (bitmap_ == nullptr || !FontFileRefusal().empty()) return;
    // FontHeight and FontPointer are set before the mode switch that follows.
    FontHeight = height_;
    FontPointer = bitmap_;
    SetVideoMode(0xFF03);
  } else {
    SetVideoMode(0x0003);
  }
  active_ = active;
}

std::uint16_t TFont::GetHeight() const { return height_; }

std::uint16_t TFont::GetWidth() const { return width_; }

TListItem* TFont::GetHeader() { return &header_; }

std::int16_t TFont::GetBitmapSize() const {
  // Sizes from 32,768 up wrap in this cast; BitmapLength gives the whole value.
  return bitmap_ == nullptr ? -1 : static_cast<std::int16_t>(bitmap_size_);
}

void TFont::Clear() {
  // Switching off first keeps the display from pointing at the block freed next.
  if (active_) SetActive(false);
  machine::HeapFree(bitmap_);
  bitmap_ = nullptr;
  bitmap_size_ = 0;
  header_.Clear();
  width_ = 0;
  height_ = 0;
  file_name_ = ShortText();
  glyph_font_.reset();
}

bool TFont::LoadGlyphFont(const ShortText& name, std::string& error) {
  Clear();
  TFile file;
  file.Assign(name);
  file.ResetReadOnly();
  if (file.LastError() != 0 || IsDevice(file)) {
    error = "The file cannot be opened.";
    return false;
  }
  const std::int32_t size = file.FileSize();
  // The size is capped before the buffer is allocated, so an oversized file never reaches memory.
  if (file.LastError() != 0 || size < 0 || static_cast<std::size_t>(size) > fonts::kLargestFontInput) {
    error = "The file cannot be read, or is larger than a font.";
    return false;
  }
  std::string bytes(static_cast<std::size_t>(size), '\0');
  file.ReadChecked(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
  if (file.LastError() != 0) {
    error = "The file cannot be read.";
    return false;
  }
  auto view = std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
  std::string content;
  if (fonts::IsGzip(view)) {
    // The same cap bounds the decompressed data; Gunzip writes its own error text.
    if (!fonts::Gunzip(view, fonts::kLargestFontInput, content, error)) return false;
    view = std::span(reinterpret_cast<const std::uint8_t*>(content.data()), content.size());
  }
  fonts::GlyphFontRead read;
  if (fonts::IsPsf(view)) {
    read = fonts::ReadPsfFont(view);
  } else if (fonts::IsBdf(view)) {
    read = fonts::ReadBdfFont(view);
  } else {
    read.error = "Not a PSF or BDF font.";
  }
  // `error` takes the reader's text whether or not the read succeeded.
  error = read.error;
  if (!read.Succeeded()) return false;
  if (!TakeGlyphBitmap(std::move(read.font))) {
    error = "Not enough memory.";
    return false;
  }
  file_name_ = name;
  return true;
}

// The bitmap goes to the accounted heap, the rest of the font beside it.
bool TFont::TakeGlyphFont(const ShortText& file_name, fonts::GlyphFont font) {
  Clear();
  if (!TakeGlyphBitmap(std::move(font))) return false;
  file_name_ = file_name;
  return true;
}

bool TFont::TakeGlyphBitmap(fonts::GlyphFont font) {
  const auto size = static_cast<std::uint32_t>(font.bitmap.size());
  // Only the bitmap goes to the accounted heap; callers have cleared the font, since the previous
  // bitmap_ is not freed here.
  if (!MemoryAvailable(static_cast<std::int32_t>(size)) || !AllocateBitmap(size)) return false;
  std::memcpy(bitmap_, font.bitmap.data(), size);
  // The held GlyphFont keeps no bitmap of its own; bitmap_ stands in for it.
  font.bitmap = {};
  width_ = static_cast<std::uint8_t>(font.width);
  height_ = static_cast<std::uint8_t>(font.height);
  AddHeaderLine(ShortText());
  glyph_font_ = std::make_unique<fonts::GlyphFont>(std::move(font));
  return true;
}

bool TFont::SaveGlyphFont(const ShortText& name) {
  if (glyph_font_ == nullptr || bitmap_ == nullptr) return false;
  // A copy, so the held font stays without a bitmap; the copy gets bitmap_ back below.
  fonts::GlyphFont font = *glyph_font_;
  if (!fonts::PsfRefusal(font, font.format).empty()) return false;
  font.bitmap.assign(bitmap_, bitmap_ + bitmap_size_);
  std::string bytes = font.format == fonts::GlyphFontFormat::kBdf
                          ? fonts::WriteBdfFont(font, fonts::UntitledName(name.View()))
                          : fonts::WritePsfFont(font);
  // The name is upper-cased first, so ".gz" matches in any case.
  if (UpperCase(name).View().ends_with(".GZ")) bytes = fonts::Gzip(bytes);
  // An empty result, e.g. from a failed Gzip, is not written.
  return !bytes.empty() && WriteFontBytes(name, bytes);
}

std::string TFont::FontFileRefusal() const {
  if (glyph_font_ == nullptr) return {};
  return fonts::FontFileRefusal(width_, height_, glyph_font_->GlyphCount());
}

int TFont::GetGlyphCount() const {
  if (glyph_font_ != nullptr) return glyph_font_->GlyphCount();
  // A font file's font has kGlyphCount glyphs whenever it holds a bitmap.
  return bitmap_ == nullptr ? 0 : kGlyphCount;
}

fonts::GlyphCodes TFont::GetGlyphCodes(int glyph) const {
  if (glyph_font_ == nullptr || glyph < 0 || glyph >= glyph_font_->GlyphCount()) return {};
  return glyph_font_->codes[glyph];
}

bool TFont::SetGlyphCodes(int glyph, const fonts::GlyphCodes& codes) {
  if (glyph_font_ == nullptr || glyph < 0 || glyph >= glyph_font_->GlyphCount()) return false;
  glyph_font_->codes[glyph] = codes;
  return true;
}

// Who made the font: an emulator's BIOS names itself and its version; any other
// machine gets the suite's placeholders and licence.
void TFont::AddDefaultMetadata() {
  const ShortText maker = BiosText(kBiosMakerOffset);
  // The maker text is upper-cased, so the match ignores case.
  if (PosFrom("DOSBOX", UpperCase(maker), 1) == 0) {
    for (std::string_view line : {std::string_view("COPYRIGHT=unknown"), std::string_view("AUTHOR=unknown"),
                                  std::string_view("VERSION=1.0.0"), std::string_view("URL="),
                                  fonts::kLicenseLine, fonts::kLicenseUrlLine}) {
      AddHeaderLine(line);
    }
    return;
  }
  // Maker and version are read from the ROM as they stand, not checked.
  const std::string made_by(maker.View());
  const std::string version(BiosText(kBiosVersionOffset).View());
  for (const std::string& line :
       {"COPYRIGHT=" + made_by, "AUTHOR=" + made_by, "VERSION=" + version,
        "URL=" + std::string(kEmulatorUrl), std::string("LICENSE=unknown"),
        "LURL=" + std::string(kEmulatorUrl)}) {
    AddHeaderLine(line);
  }
}

void TFont::NewBlank(std::uint8_t height) {
  Clear();
  width_ = kGlyphWidth;
  height_ = height;
  AddHeaderLine("LANGUAGE=en_US");
  AddDefaultMetadata();
  // The empty item ends the metadata list, as for a loaded file.
  AddHeaderLine(ShortText());
  const auto size = static_cast<std::uint32_t>(fonts::BitmapBytes(height));
  // On failure the font is cleared, so a null bitmap_ tells callers such as CaptureRomFont that
  // nothing was made.
  if (!MemoryAvailable(static_cast<std::int32_t>(size)) || !AllocateBitmap(size)) Clear();
}

void TFont::CaptureRomFont(std::uint8_t kind) {
  // Kinds past the table do nothing and leave the font as it was.
  if (kind >= kRomFontKinds.size()) return;
  const RomFontKind& rom = kRomFontKinds[kind];
  NewBlank(rom.height);
  if (bitmap_ == nullptr) return;
  AddHeaderLine(rom.title);
  file_name_ = rom.file_name;
  // NewBlank has set the width already; it is set again here for the captured font.
  width_ = kGlyphWidth;
  if (kind == kRomFont8x8 || kind == kRomFont8x8In14) {
    CopyEightDotGlyphs(bitmap_, height_);
  } else {
    // Copies the whole bitmap, 256 x height bytes, straight from the ROM table for this kind.
    std::memcpy(bitmap_, RomTable(kind), bitmap_size_);
  }
}

}  // namespace velkore
