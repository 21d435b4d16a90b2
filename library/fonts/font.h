// TFont: a 256-glyph text font in memory, with the metadata lines of its file and the
// name it was loaded from; or a PSF or BDF font of any size up to 32 x 32 pixels and 512
// glyphs (LoadGlyphFont), kept in its own file's layout. It reads and writes font files (font_codec.h), makes itself
// the display's text font and back, starts blank fonts and copies the video ROM's fonts.
//
// Glyph c takes the bitmap bytes from c x height on, the top row first, bit 7 the
// leftmost pixel. A held font's bitmap is never shorter than 256 x height bytes: a file
// cut inside its bitmap loads with the missing rows empty, so no glyph reaches past it.
// A longer one is kept whole, its size in 32 bits (BitmapLength), so a file with more
// than 64 KiB behind its height (an appended resource block) loads with its glyphs and
// is saved whole. The file is opened read-only and written through RewriteReplacing; a
// device is neither read nor written, as it holds no font and may keep a reader waiting
// for ever.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "glyph_font.h"
#include "list_item.h"
#include "object.h"
#include "short_text.h"

namespace velkore {

// CaptureRomFont's kinds, the numbers RomFontPointer takes.
inline constexpr std::uint8_t kRomFont8x14 = 0;
inline constexpr std::uint8_t kRomFont8x8 = 1;
inline constexpr std::uint8_t kRomFont8x8In14 = 2;
inline constexpr std::uint8_t kRomAlternate9x14 = 3;
inline constexpr std::uint8_t kRomFont8x16 = 4;
inline constexpr std::uint8_t kRomAlternate9x16 = 5;

class TFont : public TPersistent {
 public:
  explicit TFont(const ShortText& name);
  ~TFont() override;

  ShortText ClassName(const ShortText& query) const override;
  void Done() override;

  // Slots 4 to 16.
  // Reads the file FileName names; a failure leaves the font empty.
  virtual bool LoadFromFile();
  // Writes the font to `name` (FileName stays): metadata lines trimmed, empty ones left
  // out, width and height as they are.
  virtual bool SaveToFile(const ShortText& name);
  virtual ShortText GetFileName() const;
  // Loads the named file unless it is the name already held; a failed load empties it.
  virtual void SetFileName(const ShortText& name);
  virtual bool GetActive() const;
  // True: text mode 3 with this font (mode FF03h); false: mode 3 with the ROM's font.
  // Only a font of 256 glyphs 8 pixels wide becomes the text font.
  virtual void SetActive(bool active);
  virtual std::uint16_t GetHeight() const;
  virtual std::uint16_t GetWidth() const;
  virtual TListItem* GetHeader();
  // -1 for an empty font. A bitmap of 32,768 bytes or more reads as a negative or
  // wrapped value here, as it did for the 16-bit callers; BitmapLength tells it whole.
  virtual std::int16_t GetBitmapSize() const;
  virtual void Clear();
  // The 8x8 kinds put each glyph at its own place, 0-127 from the lower table and 128-255
  // from the upper one, its 8 rows at the top of the cell (kind 2's cells have 14 rows).
  // The alternate kinds (3, 5) copy tables that hold only their end marks, so they give
  // blank fonts; other kinds do nothing.
  virtual void CaptureRomFont(std::uint8_t kind);
  // An empty font of `height` rows with the default metadata: the suite's licence lines,
  // or on DOSBox the emulator's maker, version and address, as its ROM gives them.
  virtual void NewBlank(std::uint8_t height);

  // The metadata lines as a file keeps them: trimmed, empty ones left out.
  std::vector<std::string> MetadataLines() const;
  // The bitmap, null when empty.
  std::uint8_t* GetBitmap() const { return bitmap_; }
  // The bitmap's size in bytes, 0 when empty: every byte after the height of the file
  // it came from, however many (a file may carry data behind its glyphs), so that
  // saving it again loses nothing.
  std::uint32_t BitmapLength() const { return bitmap_size_; }
  // Takes 256 glyphs of `height` rows from `glyphs` in place of the bitmap (a font
  // resized as a whole); false, the font unchanged, when it is empty or memory is short.
  bool ReplaceBitmap(std::uint8_t height, const std::uint8_t* glyphs);
  // Becomes a font read from a file of another format: 256 glyphs of `height` rows, the
  // metadata lines (and the empty item a loaded file's list ends with), `file_name` as
  // FileName; false, and the font empty, when memory is short.
  bool TakeFont(const ShortText& file_name, std::uint8_t height, const std::uint8_t* glyphs,
                std::span<const std::string> lines);

  // Becomes the PSF or BDF font in the file `name` (gzip-compressed or not): glyphs 1 to
  // 32 pixels wide and 1 to 32 rows high, up to 512 of them, each row ceil(width / 8)
  // bytes in the bitmap, each glyph with its Unicode, and the file's own layout kept for
  // SaveGlyphFont. False, the font empty and the reason in `error`, when it is none.
  bool LoadGlyphFont(const ShortText& name, std::string& error);
  // Writes a font LoadGlyphFont read in its own format and layout (gzip-compressed when
  // `name` ends in ".gz"): byte for byte the file read, but for what was changed.
  bool SaveGlyphFont(const ShortText& name);
  // Why the font file cannot hold this font (the file's limit and the font's size), so
  // that SaveToFile refuses it and keeps it as it is; empty when it can.
  std::string FontFileRefusal() const;
  int GetGlyphCount() const;
  // Becomes `font` (a PSF or BDF font read already), `file_name` as FileName; false, and
  // the font empty, when memory is short.
  bool TakeGlyphFont(const ShortText& file_name, fonts::GlyphFont font);
  // The PSF or BDF font LoadGlyphFont or TakeGlyphFont took, its bitmap left in
  // GetBitmap; null for a font file's.
  const fonts::GlyphFont* GetGlyphFont() const { return glyph_font_.get(); }
  // The Unicode of a glyph of a font LoadGlyphFont read; empty for a font file's.
  fonts::GlyphCodes GetGlyphCodes(int glyph) const;
  // False, nothing changed, for a font file's glyph or one out of range.
  bool SetGlyphCodes(int glyph, const fonts::GlyphCodes& codes);

  // Exchanges everything the font holds (bitmap, size, metadata, file name) with
  // `other`, neither of them active afterwards; no byte is copied (an editor's undo).
  void Swap(TFont& other);

 private:
  // An accounted heap block of `size` bytes, zero-filled; false when memory is short.
  bool AllocateBitmap(std::uint32_t size);
  void AddHeaderLine(const ShortText& line);
  void AddDefaultMetadata();
  bool ReadFontFile();
  bool TakeGlyphBitmap(fonts::GlyphFont font);

  std::uint8_t* bitmap_ = nullptr;
  std::uint32_t bitmap_size_ = 0;
  ShortText file_name_;
  bool active_ = false;
  std::uint8_t width_ = 0;
  std::uint8_t height_ = 0;
  TListItem header_;
  // A PSF or BDF font's glyph count, Unicode and file layout; its bitmap is bitmap_.
  std::unique_ptr<fonts::GlyphFont> glyph_font_;
};

// Writes `bytes` in place of what the file `name` held, complete or not at all
// (RewriteReplacing); a device is refused, as what went there could not be read back.
// What saves a font in any format writes through this.
bool WriteFontBytes(const ShortText& name, std::string_view bytes);

}  // namespace velkore
