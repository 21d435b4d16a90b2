#include "psf_font.h"

#include <algorithm>
#include <array>

#include "cp437.h"
#include "little_endian.h"
#include "utf8_decoder.h"

namespace velkore::fonts {
namespace {

constexpr std::array<std::uint8_t, 2> kPsf1Magic = {0x36, 0x04};
constexpr std::uint8_t kPsf1Has512Glyphs = 0x01;
constexpr std::uint8_t kPsf1HasTable = 0x02;
constexpr std::uint8_t kPsf1HasSequences = 0x04;
constexpr std::size_t kPsf1HeaderSize = 4;
constexpr char32_t kPsf1SequenceStart = 0xFFFE;
constexpr char32_t kPsf1EntryEnd = 0xFFFF;

constexpr std::array<std::uint8_t, 4> kPsf2Magic = {0x72, 0xB5, 0x4A, 0x86};
constexpr std::uint32_t kPsf2HasTable = 0x01;
constexpr std::size_t kPsf2HeaderSize = 32;
constexpr std::uint8_t kPsf2SequenceStart = 0xFE;
constexpr std::uint8_t kPsf2EntryEnd = 0xFF;

template <std::size_t N>
bool StartsWith(Bytes bytes, const std::array<std::uint8_t, N>& magic) {
  return bytes.size() >= N && std::equal(magic.begin(), magic.end(), bytes.begin());
}

// Where the glyphs and the table are, as the header says and the file allows. Counts and
// sizes are 64-bit so no product of header fields can wrap.
struct PsfLayout {
  bool psf2 = false;
  std::uint64_t glyph_offset = 0, glyph_count = 0, glyph_bytes = 0;
  std::uint32_t width = kGlyphWidth, height = 0;
  bool has_table = false;
};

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
  if (layout.glyph_bytes !=
      std::uint64_t(layout.height) * ((std::uint64_t(layout.width) + 7) / 8)) {
    return "The PSF2 header's glyph size of " + std::to_string(layout.glyph_bytes) +
           " bytes does not fit its " + std::to_string(layout.width) + "x" +
           std::to_string(layout.height) + " glyphs.";
  }
  return {};
}

std::string CheckLayout(Bytes bytes, const PsfLayout& layout) {
  if (std::string error = GlyphSizeError(layout.width, layout.height); !error.empty()) return error;
  if (layout.glyph_count == 0) return "The font has no glyphs.";
  const std::uint64_t end = layout.glyph_offset + layout.glyph_count * layout.glyph_bytes;
  if (end > bytes.size()) {
    return "The header promises " + std::to_string(layout.glyph_count) + " glyphs of " +
           std::to_string(layout.glyph_bytes) + " bytes; the file ends before them.";
  }
  return {};
}

// One glyph's entry in the Unicode table: its single characters (sequences, which a
// code page 437 cell cannot show, are passed over) and where the next entry starts.
class TableWalker {
 public:
  TableWalker(Bytes bytes, std::size_t start, bool psf2) : bytes_(bytes), at_(start), psf2_(psf2) {}

  // The entry's single characters; false when the table ends inside the entry.
  bool NextEntry(std::vector<char32_t>& characters) {
    characters.clear();
    bool in_sequences = false;
    for (;;) {
      char32_t c = 0;
      bool entry_end = false, sequence_start = false;
      if (!(psf2_ ? NextUtf8(c, entry_end, sequence_start)
                  : NextUcs2(c, entry_end, sequence_start))) {
        return false;
      }
      if (entry_end) return true;
      in_sequences = in_sequences || sequence_start;
      if (!in_sequences && !sequence_start && c != kNoCharacter) characters.push_back(c);
    }
  }

 private:
  static constexpr char32_t kNoCharacter = 0xFFFFFFFF;

  bool NextUcs2(char32_t& c, bool& entry_end, bool& sequence_start) {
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
    entry_end = bytes_[at_] == kPsf2EntryEnd;
    sequence_start = bytes_[at_] == kPsf2SequenceStart;
    const std::string_view rest(reinterpret_cast<const char*>(bytes_.data()) + at_,
                                bytes_.size() - at_);
    const machine::Utf8Step step = machine::DecodeUtf8Prefix(rest);
    const bool whole =
        !entry_end && !sequence_start && step.status == machine::Utf8Status::kComplete;
    c = whole ? step.code_point : kNoCharacter;
    at_ += whole ? step.length : 1;
    return true;
  }

  Bytes bytes_;
  std::size_t at_;
  bool psf2_;
};

// The bits of a row byte that are pixels of a glyph `width` pixels wide.
std::uint8_t WidthMask(std::uint32_t width) {
  return static_cast<std::uint8_t>(0xFF << (kGlyphWidth - width));
}

// Gives `code` the rows of `glyph` unless it has its glyph already, and notes in the
// source where they came from.
void TakeGlyph(Bytes bytes, const PsfLayout& layout, std::uint64_t glyph, int code,
               Cp437GlyphSet& glyphs, PsfSource* source) {
  std::uint8_t* rows = glyphs.TakeRows(code);
  if (rows == nullptr) return;
  const std::uint8_t mask = WidthMask(layout.width);
  const std::uint8_t* from = bytes.data() + layout.glyph_offset + glyph * layout.glyph_bytes;
  for (std::uint32_t row = 0; row < layout.height; ++row) rows[row] = from[row] & mask;
  if (source != nullptr) source->glyph_of[code] = static_cast<std::int64_t>(glyph);
}

// Glyphs in the font's own order, taken as code page 437's.
void TakeGlyphsInOrder(Bytes bytes, const PsfLayout& layout, ForeignRead& read, PsfSource* source) {
  Cp437GlyphSet glyphs(static_cast<int>(layout.height));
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
  TableWalker table(bytes, layout.glyph_offset + layout.glyph_count * layout.glyph_bytes,
                    layout.psf2);
  std::vector<char32_t> characters;
  for (std::uint64_t glyph = 0; glyph < layout.glyph_count; ++glyph) {
    if (!table.NextEntry(characters)) {
      read.error = "The Unicode table ends inside the entry of glyph " + std::to_string(glyph) +
                   " of " + std::to_string(layout.glyph_count) + ".";
      return;
    }
    for (const char32_t c : characters) {
      const int code = Cp437GlyphOf(c);
      if (code >= 0) TakeGlyph(bytes, layout, glyph, code, glyphs, source);
    }
  }
  glyphs.Finish(read);
}

}  // namespace

bool IsPsf(Bytes bytes) {
  return StartsWith(bytes, kPsf1Magic) || StartsWith(bytes, kPsf2Magic);
}

ForeignRead ReadPsf(Bytes bytes, PsfSource* source) {
  ForeignRead read;
  if (source != nullptr) source->glyph_of.fill(-1);
  PsfLayout layout;
  if (StartsWith(bytes, kPsf2Magic)) {
    read.error = ReadPsf2Layout(bytes, layout);
  } else if (StartsWith(bytes, kPsf1Magic)) {
    read.error = ReadPsf1Layout(bytes, layout);
  } else {
    read.error = "Not a PSF font.";
  }
  if (read.Succeeded()) read.error = CheckLayout(bytes, layout);
  if (!read.Succeeded()) return read;
  if (layout.has_table) {
    TakeGlyphsThroughTable(bytes, layout, read, source);
  } else {
    TakeGlyphsInOrder(bytes, layout, read, source);
  }
  if (!read.Succeeded()) {
    read.font = {};
  } else if (source != nullptr) {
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
  const auto height = static_cast<std::uint32_t>(font.header.height);
  std::string out;
  if (version == PsfVersion::kPsf1) {
    out.append(kPsf1Magic.begin(), kPsf1Magic.end());
    out += static_cast<char>(kPsf1HasTable);
    out += static_cast<char>(height);
  } else {
    out.append(kPsf2Magic.begin(), kPsf2Magic.end());
    for (const std::uint32_t field :
         {0u, std::uint32_t(kPsf2HeaderSize), kPsf2HasTable, std::uint32_t(kGlyphCount), height,
          height, std::uint32_t(kGlyphWidth)}) {
      machine::AppendLittleEndian(out, field, 4);
    }
  }
  out.append(font.bitmap.begin(), font.bitmap.end());
  for (const char32_t c : machine::kCp437ToUnicode) {
    if (version == PsfVersion::kPsf1) {
      machine::AppendLittleEndian(out, c, 2);
      machine::AppendLittleEndian(out, kPsf1EntryEnd, 2);
    } else {
      machine::AppendUtf8(out, c);
      out += static_cast<char>(kPsf2EntryEnd);
    }
  }
  return out;
}

std::string WritePsfInLayout(const PsfSource& source, const FontFileParts& font,
                             std::vector<std::string>& notices) {
  const auto height = static_cast<std::size_t>(source.height);
  if (font.header.height != static_cast<int>(source.height) ||
      font.bitmap.size() < BitmapBytes(font.header.height)) {
    notices.push_back("the glyphs are no longer " + std::to_string(source.height) +
                      " rows high: the font is written afresh, 256 glyphs and their table");
    return WritePsf(font, source.version);
  }
  std::string file = source.file;
  const std::uint8_t mask = WidthMask(source.width);
  std::string homeless, cut;
  for (int code = 0; code < kGlyphCount; ++code) {
    const std::uint8_t* rows = font.bitmap.data() + code * height;
    const std::int64_t glyph = source.glyph_of[code];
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
    if (std::any_of(rows, rows + height, [mask](std::uint8_t row) { return (row & ~mask) != 0; })) {
      cut += ' ' + HexCode(code);
    }
    for (std::size_t row = 0; row < height; ++row) {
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
