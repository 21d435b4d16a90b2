/*
 * Reads and writes the Linux console's PSF fonts in two ways. ReadPsf turns the header into a
 * PsfLayout, checks it against the file, then fills code page 437 codes either in glyph order or
 * through the Unicode table, which TableWalker walks entry by entry. It can also record in a
 * PsfSource where each code's rows came from, so that WritePsfInLayout can patch changed glyphs
 * into a copy of the original bytes. ReadPsfFont instead keeps every glyph, the raw header, each
 * table entry's raw bytes, the codes as read and the trailing bytes. WritePsfFont reuses those
 * pieces wherever the codes still match and rebuilds only the header fields and the changed
 * entries.
 */
#include "psf_font.h"

#include <algorithm>
#include <array>

#include "cp437.h"
#include "glyph_font.h"
#include "little_endian.h"
#include "utf8_decoder.h"

namespace velkore::fonts {
namespace {

// A PSF1 header is these two bytes, then a mode byte and the glyph height; mode bits other than
// the three below are refused.
constexpr std::array<std::uint8_t, 2> kPsf1Magic = {0x36, 0x04};
constexpr std::uint8_t kPsf1Has512Glyphs = 0x01;
constexpr std::uint8_t kPsf1HasTable = 0x02;
constexpr std::uint8_t kPsf1HasSequences = 0x04;
constexpr std::size_t kPsf1HeaderSize = 4;
// A PSF1 table stores each character as a 16-bit little-endian value, so these two values serve as
// marks and cannot be characters.
constexpr char32_t kPsf1SequenceStart = 0xFFFE;
constexpr char32_t kPsf1EntryEnd = 0xFFFF;

// A PSF2 header is this magic followed by seven little-endian 32-bit fields, 32 bytes in all; in
// its UTF-8 table the bytes 0xFE and 0xFF are the marks.
constexpr std::array<std::uint8_t, 4> kPsf2Magic = {0x72, 0xB5, 0x4A, 0x86};
constexpr std::uint32_t kPsf2HasTable = 0x01;
constexpr std::size_t kPsf2HeaderSize = 32;
constexpr std::uint8_t kPsf2SequenceStart = 0xFE;
constexpr std::uint8_t kPsf2EntryEnd = 0xFF;

template <std::size_t N>
bool StartsWith(Bytes bytes, const std::array<std::uint8_t, N>& magic) {
  // The size test comes first, so std::equal never reads past a file shorter than the magic.
  return bytes.size() >= N && std::equal(magic.begin(), magic.end(), bytes.begin());
}

// Where the glyphs and the table are, as the header says and the file allows. Counts and
// sizes are 64-bit so no product of header fields can wrap.
struct PsfLayout {
  bool psf2 = false;
  std::uint64_t glyph_offset = 0, glyph_count = 0, glyph_bytes = 0;
  // PSF1 has no width field, so its width stays kGlyphWidth; a PSF2 header overwrites both fields.
  std::uint32_t width = kGlyphWidth, height = 0;
  bool has_table = false;
};

// The glyph count is 256, or 512 with the 0x01 mode bit, and each glyph is `height` one-byte rows
// starting right after the 4-byte header. Either the table bit or the sequences bit means a table
// follows the glyphs, so mode 0x06 reads as 256 glyphs with a table.
std::string ReadPsf1Layout(Bytes bytes, PsfLayout& layout) {
  if (bytes.size() < kPsf1HeaderSize) return "The PSF1 header is cut short.";
  const std::uint8_t mode = bytes[2];
  if (mode & ~(kPsf1Has512Glyphs | kPsf1HasTable | kPsf1HasSequences)) {
    return "The PSF1 header's mode " + HexCode(mode) + " is not one the format has.";
  }
  layout.glyph_offset = kPsf1HeaderSize;
  layout.glyph_count = mode & kPsf1Has512Glyphs ? 512 : 256;
  layout.height = bytes[3];
  layout.glyph_bytes = layout.height;
  layout.has_table = (mode & (kPsf1HasTable | kPsf1HasSequences)) != 0;
  return {};
}

// The fields at offsets 4 to 28 are, in order, the version, the header size (taken as the glyph
// offset), the flags, the glyph count, the bytes per glyph, the height and the width.
std::string ReadPsf2Layout(Bytes bytes, PsfLayout& layout) {
  if (bytes.size() < kPsf2HeaderSize) return "The PSF2 header is cut short.";
  const std::uint8_t* header = bytes.data();
  const std::uint32_t version = machine::ReadLittleEndian32(header + 4);
  if (version != 0) return "PSF2 version " + std::to_string(version) + " is unknown.";
  layout.psf2 = true;
  layout.glyph_offset = machine::ReadLittleEndian32(header + 8);
  layout.has_table = (machine::ReadLittleEndian32(header + 12) & kPsf2HasTable) != 0;
  layout.glyph_count = machine::ReadLittleEndian32(header + 16);
  layout.glyph_bytes = machine::ReadLittleEndian32(header + 20);
  layout.height = machine::ReadLittleEndian32(header + 24);
  layout.width = machine::ReadLittleEndian32(header + 28);
  if (layout.glyph_offset < kPsf2HeaderSize) {
    return "The PSF2 header says it is " + std::to_string(layout.glyph_offset) +
           " bytes long; it takes 32.";
  }
  // The bytes per glyph must be the height times the whole bytes of a row: a 9x16 font needs 16 *
  // 2 = 32.
  if (layout.glyph_bytes !=
      std::uint64_t(layout.height) * ((std::uint64_t(layout.width) + 7) / 8)) {
    return "The PSF2 header's glyph size of " + std::to_string(layout.glyph_bytes) +
           " bytes does not fit its " + std::to_string(layout.width) + "x" +
           std::to_string(layout.height) + " glyphs.";
  }
  return {};
}

// The glyphs' place in the file; `size_error` judges their size first.
std::string CheckLayout(Bytes bytes, const PsfLayout& layout, const std::string& size_error) {
  // The size error is returned first, and an empty font is refused before the glyph block's end is
  // computed.
  if (!size_error.empty()) return size_error;
  if (layout.glyph_count == 0) return "The font has no glyphs.";
  // The glyphs must end within the file: an offset of 32 and 512 glyphs of 16 bytes end at 8224,
  // so a file of 8000 bytes is refused.
  const std::uint64_t end = layout.glyph_offset + layout.glyph_count * layout.glyph_bytes;
  if (end > bytes.size()) {
    return "The header promises " + std::to_string(layout.glyph_count) + " glyphs of " +
           std::to_string(layout.glyph_bytes) + " bytes; the file ends before them.";
  }
  return {};
}

// The Unicode table entry by entry: each glyph's single characters and sequences, and
// where its entry starts and ends. A malformed character is passed over.
class TableWalker {
 public:
  // `start` is the first byte after the glyph block; `psf2` chooses UTF-8 characters over 16-bit
  // ones.
  TableWalker(Bytes bytes, std::size_t start, bool psf2) : bytes_(bytes), at_(start), psf2_(psf2) {}

  // The position of the next unread byte; ReadPsfFont uses it to cut each entry's raw bytes out of
  // the file.
  std::size_t At() const { return at_; }

  // The entry's codes; false when the table ends inside the entry.
  bool NextEntry(GlyphCodes& codes) {
    // The codes are cleared first, so a false return leaves only the part of the entry read so
    // far.
    codes = {};
    for (;;) {
      char32_t c = 0;
      bool entry_end = false, sequence_start = false;
      if (!(psf2_ ? NextUtf8(c, entry_end, sequence_start)
                  : NextUcs2(c, entry_end, sequence_start))) {
        return false;
      }
      if (entry_end) return true;
      // Characters before the first sequence mark are singles. Each mark opens a new sequence that
      // takes every character up to the next mark or the entry end. A character that was passed
      // over joins neither.
      if (sequence_start) {
        codes.sequences.emplace_back();
      } else if (c != kNoCharacter) {
        if (codes.sequences.empty()) {
          codes.singles.push_back(c);
        } else {
          codes.sequences.back().push_back(c);
        }
      }
    }
  }

 private:
  // Marks a character that was passed over; NextEntry drops it.
  static constexpr char32_t kNoCharacter = 0xFFFFFFFF;

  bool NextUcs2(char32_t& c, bool& entry_end, bool& sequence_start) {
    // Fewer than two bytes left means the table ended inside an entry; a lone trailing byte is
    // never read.
    if (bytes_.size() - at_ < 2) return false;
    c = machine::ReadLittleEndian16(bytes_.data() + at_);
    at_ += 2;
    entry_end = c == kPsf1EntryEnd;
    sequence_start = c == kPsf1SequenceStart;
    return true;
  }

  // A malformed character is passed over (kNoCharacter) a byte at a time, so an end
  // mark after it still ends the entry.
  bool NextUtf8(char32_t& c, bool& entry_end, bool& sequence_start) {
    if (at_ >= bytes_.size()) return false;
    // Mark bytes are tested before decoding. Like a malformed or cut-off character, a mark
    // advances one byte.
    entry_end = bytes_[at_] == kPsf2EntryEnd;
    sequence_start = bytes_[at_] == kPsf2SequenceStart;
    const std::string_view rest(reinterpret_cast<const char*>(bytes_.data()) + at_,
                                bytes_.size() - at_);
    const machine::Utf8Step step = machine::DecodeUtf8Prefix(rest);
    const bool whole =
        !entry_end && !sequence_start && step.status == machine::Utf8Status::kComplete;
    // For a mark, c is kNoCharacter as well; NextEntry tests the flags before it looks at c.
    c = whole ? step.code_point : kNoCharacter;
    at_ += whole ? step.length : 1;
    return true;
  }

  Bytes bytes_;
  std::size_t at_;
  bool psf2_;
};

// `glyph` counts from 0, so a table cut short in the first entry names glyph 0.
std::string TableEndsError(std::uint64_t glyph, std::uint64_t count) {
  return "The Unicode table ends inside the entry of glyph " + std::to_string(glyph) + " of " +
         std::to_string(count) + ".";
}

// Either version's header; its error, or empty.
std::string ReadLayout(Bytes bytes, PsfLayout& layout) {
  // The magic alone decides the version; a file with neither magic is refused before any field is
  // read.
  if (StartsWith(bytes, kPsf2Magic)) return ReadPsf2Layout(bytes, layout);
  if (StartsWith(bytes, kPsf1Magic)) return ReadPsf1Layout(bytes, layout);
  return "Not a PSF font.";
}

// The bits of a row byte that are pixels of a glyph `width` pixels wide.
std::uint8_t WidthMask(std::uint32_t width) {
  // Keeps the leftmost `width` bits of a row byte. With kGlyphWidth 8 and a width of 5, 0xFF << 3
  // is 0x7F8, and the cast leaves 0xF8.
  return static_cast<std::uint8_t>(0xFF << (kGlyphWidth - width));
}

// Gives `code` the rows of `glyph` unless it has its glyph already, and notes in the
// source where they came from.
void TakeGlyph(Bytes bytes, const PsfLayout& layout, std::uint64_t glyph, int code,
               Cp437GlyphSet& glyphs, PsfSource* source) {
  // TakeRows gives null when `code` already has rows, and that is what makes the first glyph for a
  // code win.
  std::uint8_t* rows = glyphs.TakeRows(code);
  if (rows == nullptr) return;
  const std::uint8_t mask = WidthMask(layout.width);
  // The glyph starts glyph * glyph_bytes past the glyph offset; CheckLayout has already shown that
  // the whole block lies inside the file.
  const std::uint8_t* from = bytes.data() + layout.glyph_offset + glyph * layout.glyph_bytes;
  // One byte per row, masked so the padding bits right of the width come in cleared.
  for (std::uint32_t row = 0; row < layout.height; ++row) rows[row] = from[row] & mask;
  // WritePsfInLayout uses this record to write a changed code back onto the same glyph.
  if (source != nullptr) source->glyph_of[code] = static_cast<std::int64_t>(glyph);
}

// Glyphs in the font's own order, taken as code page 437's.
void TakeGlyphsInOrder(Bytes bytes, const PsfLayout& layout, ForeignRead& read, PsfSource* source) {
  Cp437GlyphSet glyphs(static_cast<int>(layout.height));
  // Glyph i becomes code i. Beyond kGlyphCount there is no code left to give, so a 512-glyph font
  // without a table loses its second half, as the notice says.
  const std::uint64_t taken = std::min<std::uint64_t>(layout.glyph_count, kGlyphCount);
  for (std::uint64_t glyph = 0; glyph < taken; ++glyph) {
    TakeGlyph(bytes, layout, glyph, static_cast<int>(glyph), glyphs, source);
  }
  if (layout.glyph_count > taken) {
    read.notices.push_back("the font has no Unicode table: glyphs 256 to " +
                           std::to_string(layout.glyph_count - 1) + " are dropped");
  }
  glyphs.Finish(read);
}

// Each code page 437 code gets the first glyph whose entry names the code's character.
void TakeGlyphsThroughTable(Bytes bytes, const PsfLayout& layout, ForeignRead& read,
                            PsfSource* source) {
  Cp437GlyphSet glyphs(static_cast<int>(layout.height));
  // The table starts where the glyph block ends.
  TableWalker table(bytes, layout.glyph_offset + layout.glyph_count * layout.glyph_bytes,
                    layout.psf2);
  GlyphCodes codes;
  for (std::uint64_t glyph = 0; glyph < layout.glyph_count; ++glyph) {
    // A table cut short fails the whole read: Finish is not reached, and ReadPsf empties the font.
    if (!table.NextEntry(codes)) {
      read.error = TableEndsError(glyph, layout.glyph_count);
      return;
    }
    for (const char32_t c : codes.singles) {
      // Cp437GlyphOf gives a negative code for a character outside code page 437, and that
      // character is skipped; sequences are never consulted here.
      const int code = Cp437GlyphOf(c);
      if (code >= 0) TakeGlyph(bytes, layout, glyph, code, glyphs, source);
    }
  }
  glyphs.Finish(read);
}

// The entry as the table stores it: the singles, each sequence after its start mark,
// the end mark.
void AppendEntry(std::string& out, const GlyphCodes& codes, bool psf2) {
  // PSF2 stores characters as UTF-8 and PSF1 as 16-bit little-endian values; PsfRefusal keeps PSF1
  // code points below its two mark values.
  const auto add = [&out, psf2](char32_t c) {
    if (psf2) {
      machine::AppendUtf8(out, c);
    } else {
      machine::AppendLittleEndian(out, c, 2);
    }
  };
  for (const char32_t c : codes.singles) add(c);
  for (const std::u32string& sequence : codes.sequences) {
    if (psf2) {
      out += static_cast<char>(kPsf2SequenceStart);
    } else {
      machine::AppendLittleEndian(out, kPsf1SequenceStart, 2);
    }
    for (const char32_t c : sequence) add(c);
  }
  // Every entry ends with the mark, an empty one too, so each glyph has exactly one entry and a
  // reader stays in step with the glyphs.
  if (psf2) {
    out += static_cast<char>(kPsf2EntryEnd);
  } else {
    machine::AppendLittleEndian(out, kPsf1EntryEnd, 2);
  }
}

bool HasSequences(const GlyphFont& font) {
  return std::any_of(font.codes.begin(), font.codes.end(),
                     [](const GlyphCodes& codes) { return !codes.sequences.empty(); });
}

// A font read with a table keeps one even when every entry is now empty; otherwise a table is
// written only once some glyph has a code.
bool NeedsTable(const GlyphFont& font) {
  return font.psf.has_table || std::any_of(font.codes.begin(), font.codes.end(),
                                           [](const GlyphCodes& codes) { return !codes.Empty(); });
}

// Overwrites the four bytes at `at`, so `header` must already reach at + 4.
void PutLittleEndian32(std::string& header, std::size_t at, std::uint32_t value) {
  std::string field;
  machine::AppendLittleEndian(field, value, 4);
  header.replace(at, 4, field);
}

// The header read with the font's size and table put in (the same bytes when neither
// changed), or a new one.
std::string PsfHeader(const GlyphFont& font) {
  const bool table = NeedsTable(font);
  const auto count = static_cast<std::uint32_t>(font.GlyphCount());
  if (font.format == GlyphFontFormat::kPsf1) {
    // A PSF1 header that was read is exactly the 4 bytes before the glyphs. Any other size means
    // none was read, and a blank one is built whose mode and height are set below.
    std::string header = font.psf.header;
    if (header.size() != kPsf1HeaderSize) {
      header.assign(kPsf1Magic.begin(), kPsf1Magic.end());
      header.append(2, '\0');
    }
    auto mode = static_cast<std::uint8_t>(header[2]);
    // The 512 bit follows the glyph count: 512 glyphs set it, and 256 clear it.
    mode = static_cast<std::uint8_t>(count > kGlyphCount ? mode | kPsf1Has512Glyphs
                                                         : mode & ~kPsf1Has512Glyphs);
    // Without a table both table bits are cleared; with one, a header that had neither bit gets
    // the plain table bit.
    if (!table) mode &= static_cast<std::uint8_t>(~(kPsf1HasTable | kPsf1HasSequences));
    if (table && !(mode & (kPsf1HasTable | kPsf1HasSequences))) mode |= kPsf1HasTable;
    // A file that left the flag out while its table held sequences keeps its byte until
    // the codes change.
    const bool codes_as_read = font.codes == font.psf.entry_codes;
    if (HasSequences(font) && !codes_as_read) mode |= kPsf1HasSequences;
    header[2] = static_cast<char>(mode);
    header[3] = static_cast<char>(font.height);
    return header;
  }
  // A PSF2 header that was read is every byte before the glyphs, so a longer header keeps its
  // extra bytes and its offset field. Anything shorter means none was read, and a fresh header is
  // built with version 0, a header size of 32 and zeros elsewhere.
  std::string header = font.psf.header;
  if (header.size() < kPsf2HeaderSize) {
    header.assign(kPsf2Magic.begin(), kPsf2Magic.end());
    for (const std::uint32_t field : {0u, std::uint32_t(kPsf2HeaderSize), 0u, 0u, 0u, 0u, 0u}) {
      machine::AppendLittleEndian(header, field, 4);
    }
  }
  const std::uint32_t flags = machine::ReadLittleEndian32(
      reinterpret_cast<const std::uint8_t*>(header.data()) + 12);
  // Of the flags only the table bit changes; the count, glyph size, height and width are always
  // rewritten from the font.
  PutLittleEndian32(header, 12, table ? flags | kPsf2HasTable : flags & ~kPsf2HasTable);
  PutLittleEndian32(header, 16, count);
  PutLittleEndian32(header, 20, static_cast<std::uint32_t>(font.GlyphBytes()));
  PutLittleEndian32(header, 24, static_cast<std::uint32_t>(font.height));
  PutLittleEndian32(header, 28, static_cast<std::uint32_t>(font.width));
  return header;
}

}  // namespace

bool IsPsf(Bytes bytes) {
  return StartsWith(bytes, kPsf1Magic) || StartsWith(bytes, kPsf2Magic);
}

ForeignRead ReadPsf(Bytes bytes, PsfSource* source) {
  ForeignRead read;
  // Filled before anything can fail, so a read that fails in the header leaves every code without
  // a glyph.
  if (source != nullptr) source->glyph_of.fill(-1);
  PsfLayout layout;
  read.error = ReadLayout(bytes, layout);
  if (read.Succeeded()) {
    // The glyph size is judged before CheckLayout multiplies the count by the glyph size.
    read.error = CheckLayout(bytes, layout, GlyphSizeError(layout.width, layout.height));
  }
  if (!read.Succeeded()) return read;
  if (layout.has_table) {
    TakeGlyphsThroughTable(bytes, layout, read, source);
  } else {
    TakeGlyphsInOrder(bytes, layout, read, source);
  }
  // On failure the font is emptied and the source gets no file or layout, though glyph_of may
  // already hold glyphs taken before the table ran out.
  if (!read.Succeeded()) {
    read.font = {};
  } else if (source != nullptr) {
    // The whole file is kept so that WritePsfInLayout can copy it and overwrite only the glyphs
    // that changed.
    source->file.assign(bytes.begin(), bytes.end());
    source->version = layout.psf2 ? PsfVersion::kPsf2 : PsfVersion::kPsf1;
    source->glyph_offset = layout.glyph_offset;
    source->glyph_bytes = layout.glyph_bytes;
    source->width = layout.width;
    source->height = layout.height;
  }
  return read;
}

std::string WritePsf(const FontFileParts& font, PsfVersion version) {
  return WritePsfFont(GlyphFontOfFontFile(
      font, version == PsfVersion::kPsf1 ? GlyphFontFormat::kPsf1 : GlyphFontFormat::kPsf2));
}

GlyphFontRead ReadPsfFont(Bytes bytes) {
  GlyphFontRead read;
  PsfLayout layout;
  read.error = ReadLayout(bytes, layout);
  if (read.Succeeded()) {
    // The count is capped at one above kMaxFontGlyphs before the cast, so a huge 32-bit count
    // still fails the limit whatever the width of long.
    read.error = CheckLayout(bytes, layout,
                             GlyphFontSizeError(layout.width, layout.height,
                                                static_cast<long>(std::min<std::uint64_t>(
                                                    layout.glyph_count, kMaxFontGlyphs + 1))));
  }
  if (!read.Succeeded()) return read;
  GlyphFont& font = read.font;
  font.format = layout.psf2 ? GlyphFontFormat::kPsf2 : GlyphFontFormat::kPsf1;
  font.width = static_cast<int>(layout.width);
  font.height = static_cast<int>(layout.height);
  const auto count = static_cast<std::size_t>(layout.glyph_count);
  // CheckLayout has already bounded this end by the file size.
  const std::size_t glyphs_end = layout.glyph_offset + count * layout.glyph_bytes;
  const auto text = [bytes](std::size_t from, std::size_t to) {
    return std::string(bytes.begin() + static_cast<std::ptrdiff_t>(from),
                       bytes.begin() + static_cast<std::ptrdiff_t>(to));
  };
  // The header is every byte before the glyphs, PSF2 extension bytes included.
  font.psf.header = text(0, layout.glyph_offset);
  font.bitmap.assign(bytes.begin() + static_cast<std::ptrdiff_t>(layout.glyph_offset),
                     bytes.begin() + static_cast<std::ptrdiff_t>(glyphs_end));
  font.codes.resize(count);
  font.psf.has_table = layout.has_table;
  std::size_t table_end = glyphs_end;
  if (layout.has_table) {
    TableWalker table(bytes, glyphs_end, layout.psf2);
    for (std::size_t glyph = 0; glyph < count; ++glyph) {
      const std::size_t start = table.At();
      if (!table.NextEntry(font.codes[glyph])) {
        read.error = TableEndsError(glyph, count);
        read.font = {};
        return read;
      }
      // Each entry's raw bytes are kept, malformed characters included, so that WritePsfFont can
      // copy an unchanged entry back exactly.
      font.psf.entries.push_back(text(start, table.At()));
    }
    table_end = table.At();
    // The codes as read are the yardstick for telling which entries, and the PSF1 sequences bit,
    // have changed.
    font.psf.entry_codes = font.codes;
  }
  // Whatever follows the table, or follows the glyphs when there is no table, is kept and written
  // back after them.
  font.psf.tail = text(table_end, bytes.size());
  return read;
}

std::string PsfRefusal(const GlyphFont& font, GlyphFontFormat format) {
  // Only PSF1 has limits; this function never refuses PSF2.
  if (format != GlyphFontFormat::kPsf1) return {};
  if (font.width != kGlyphWidth ||
      (font.GlyphCount() != kGlyphCount && font.GlyphCount() != 2 * kGlyphCount)) {
    return "PSF1 holds 256 or 512 glyphs 8 pixels wide; this font has " +
           std::to_string(font.GlyphCount()) + " glyphs of " + std::to_string(font.width) + "x" +
           std::to_string(font.height) + ".";
  }
  for (const GlyphCodes& codes : font.codes) {
    // 0xFFFE and 0xFFFF are PSF1's mark values and anything larger does not fit 16 bits, so the
    // first code point refused is U+FFFE.
    const auto too_large = [](char32_t c) { return c >= kPsf1SequenceStart; };
    if (std::any_of(codes.singles.begin(), codes.singles.end(), too_large) ||
        std::any_of(codes.sequences.begin(), codes.sequences.end(),
                    [&](const std::u32string& s) { return std::any_of(s.begin(), s.end(), too_large); })) {
      return "PSF1 keeps code points up to U+FFFD; the font's Unicode table goes beyond.";
    }
  }
  return {};
}

std::string WritePsfFont(const GlyphFont& font) {
  const bool psf2 = font.format != GlyphFontFormat::kPsf1;
  std::string out = PsfHeader(font);
  out.append(font.bitmap.begin(), font.bitmap.end());
  if (NeedsTable(font)) {
    for (std::size_t glyph = 0; glyph < font.codes.size(); ++glyph) {
      // An entry is copied raw only when the glyph existed when read and its codes still match; a
      // glyph added since, or one whose codes changed, is encoded afresh.
      const bool unchanged = glyph < font.psf.entries.size() &&
                             font.codes[glyph] == font.psf.entry_codes[glyph];
      if (unchanged) {
        out += font.psf.entries[glyph];
      } else {
        AppendEntry(out, font.codes[glyph], psf2);
      }
    }
  }
  // The trailing bytes of the file that was read are always appended, table or not.
  return out + font.psf.tail;
}

std::string WritePsfInLayout(const PsfSource& source, const FontFileParts& font,
                             std::vector<std::string>& notices) {
  const auto height = static_cast<std::size_t>(source.height);
  // Glyphs are placed by the source's row count, so a change of height, or a bitmap too short for
  // that height, cannot be patched in.
  if (font.header.height != static_cast<int>(source.height) ||
      font.bitmap.size() < BitmapBytes(font.header.height)) {
    notices.push_back("the glyphs are no longer " + std::to_string(source.height) +
                      " rows high: the font is written afresh, 256 glyphs and their table");
    return WritePsf(font, source.version);
  }
  // The work is done on a copy; source.file stays the reference for what changed.
  std::string file = source.file;
  const std::uint8_t mask = WidthMask(source.width);
  std::string homeless, cut;
  for (int code = 0; code < kGlyphCount; ++code) {
    // The edited bitmap holds one byte per row, `height` rows per code, with the codes in order.
    const std::uint8_t* rows = font.bitmap.data() + code * height;
    const std::int64_t glyph = source.glyph_of[code];
    // A code that no glyph gave has nowhere to go; it is reported only when something is drawn in
    // it.
    if (glyph < 0) {
      if (std::any_of(rows, rows + height, [](std::uint8_t row) { return row != 0; })) {
        homeless += ' ' + HexCode(code);
      }
      continue;
    }
    const std::uint64_t at =
        source.glyph_offset + static_cast<std::uint64_t>(glyph) * source.glyph_bytes;
    const auto* from = reinterpret_cast<const std::uint8_t*>(source.file.data()) + at;
    auto* to = reinterpret_cast<std::uint8_t*>(file.data()) + at;
    // An unchanged glyph keeps its bytes, padding bits and all; it is told from the file
    // as read, so a code sharing its glyph with a changed one does not undo the change.
    if (std::equal(rows, rows + height, from, [mask](std::uint8_t drawn, std::uint8_t was) {
          return drawn == (was & mask);
        })) {
      continue;
    }
    // Pixels right of the width are dropped, and the codes that had any are listed for a notice.
    if (std::any_of(rows, rows + height, [mask](std::uint8_t row) { return (row & ~mask) != 0; })) {
      cut += ' ' + HexCode(code);
    }
    for (std::size_t row = 0; row < height; ++row) {
      // Only the bits within the width are replaced; the padding bits already in the file are
      // kept.
      to[row] = static_cast<std::uint8_t>((rows[row] & mask) | (to[row] & ~mask));
    }
  }
  if (!homeless.empty()) {
    notices.push_back("the font has no glyph of its own for" + homeless +
                      ": what was drawn there is left out");
  }
  if (!cut.empty()) {
    notices.push_back("the font's glyphs are " + std::to_string(source.width) +
                      " pixels wide: pixels right of that are left out in" + cut);
  }
  return file;
}

}  // namespace velkore::fonts
