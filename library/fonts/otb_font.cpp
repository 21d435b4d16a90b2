/*
 * Builds an OpenType bitmap-only font file from a GlyphFont. Each helper serializes one sfnt table
 * through Table, a big-endian byte builder. WriteOtbFont collects the tables in tag order, writes
 * the directory with each table's checksum and 4-byte-aligned offset, then patches head's checksum
 * adjustment over the finished file. CodeGlyphs shifts glyph indices by one for .notdef and is
 * shared by cmap, OS/2 and OtbLeftOutCodes, so all three agree on which glyph each code point
 * reaches.
 */
#include "otb_font.h"

#include <algorithm>
#include <map>
#include <vector>

#include "bdf_font.h"

namespace velkore::fonts {
namespace {

// Font units a pixel: the em is the cell's height in pixels, as the strike is.
constexpr int kUnitsPerPixel = 64;

// Big-endian numbers into a table, as every sfnt table is.
class Table {
 public:
  // The char conversion keeps only the low 8 bits, so a negative value such as -4 is written as
  // 0xFC.
  Table& U8(int value) {
    bytes_ += static_cast<char>(value);
    return *this;
  }
  // High byte first; values from -32768 to 65535 fit the two bytes.
  Table& U16(int value) { return U8(value >> 8).U8(value); }
  Table& U32(std::uint32_t value) {
    return U16(static_cast<int>(value >> 16)).U16(static_cast<int>(value & 0xFFFF));
  }
  Table& Bytes(std::string_view bytes) {
    bytes_ += bytes;
    return *this;
  }
  std::size_t Size() const { return bytes_.size(); }
  const std::string& Done() const { return bytes_; }

 private:
  std::string bytes_;
};

// The cell's metrics in pixels.
struct Cell {
  int width, height, ascent, descent;
};

Cell CellOf(const GlyphFont& font) {
  // Integer division: a 16-row cell gets descent 4 and ascent 12, and a 10-row cell gets descent 2
  // and ascent 8.
  const int descent = font.height / 4;
  return {font.width, font.height, font.height - descent, descent};
}

// Each code point and the glyph (1 on, after .notdef) that shows it first.
std::map<char32_t, int> CodeGlyphs(const GlyphFont& font) {
  std::map<char32_t, int> glyph_of;
  for (int glyph = 0; glyph < font.GlyphCount(); ++glyph) {
    // emplace keeps the earliest glyph for a code point; +1 skips .notdef at index 0.
    for (const char32_t c : font.codes[glyph].singles) glyph_of.emplace(c, glyph + 1);
  }
  return glyph_of;
}

// One sbit strike: the whole cell for each glyph, bit-aligned (image format 5), every
// glyph the same size (index format 2).
std::string Eblc(const Cell& cell, int glyphs) {
  // The whole glyph is one bit run rounded up to bytes: 8x16 needs 16 bytes and 5x7 needs 35 bits,
  // so 5 bytes. Ebdt uses the same formula per glyph.
  const int image_size = (cell.width * cell.height + 7) / 8;
  Table line_metrics;
  // The horizontal and vertical line metrics are filled alike; descents go in as negative bytes.
  line_metrics.U8(cell.ascent).U8(-cell.descent).U8(cell.width).U8(1).U8(0).U8(0);
  line_metrics.U8(0).U8(0).U8(cell.ascent).U8(-cell.descent).U8(0).U8(0);
  Table table;
  table.U32(0x00020000).U32(1);
  // The strike's record: where its index lies (after this record), its size, one index.
  table.U32(8 + 48).U32(8 + 8 + 4 + 8).U32(1).U32(0);
  table.Bytes(line_metrics.Done()).Bytes(line_metrics.Done());
  // The glyph range runs from 1 to the font's count, leaving .notdef without an image; both ppem
  // values are the cell height.
  table.U16(1).U16(glyphs).U8(cell.height).U8(cell.height).U8(1).U8(1);
  // The index array's one entry, then its subtable.
  table.U16(1).U16(glyphs).U32(8);
  // Glyph 1's image begins at EBDT offset 4, just after its version, and each later glyph follows
  // at image_size steps.
  table.U16(2).U16(5).U32(4);  // index format 2, image format 5, data after EBDT's version
  table.U32(static_cast<std::uint32_t>(image_size));
  // These big metrics are shared by every glyph: height, width, bearing 0, ascent as top bearing,
  // and advance equal to the width.
  table.U8(cell.height).U8(cell.width).U8(0).U8(cell.ascent).U8(cell.width);
  table.U8(0).U8(0).U8(cell.height);  // vertical metrics, unused
  return table.Done();
}

std::string Ebdt(const GlyphFont& font) {
  Table table;
  table.U32(0x00020000);
  for (int glyph = 0; glyph < font.GlyphCount(); ++glyph) {
    std::string image((font.width * font.height + 7) / 8, '\0');
    for (int y = 0; y < font.height; ++y) {
      for (int x = 0; x < font.width; ++x) {
        const int bit = y * font.width + x;
        // Pixels are numbered row-major across rows without padding, high bit first: in a 5-wide
        // glyph, pixel (0,1) is bit 5, mask 0x04 in byte 0.
        if (font.Pixel(glyph, x, y)) image[bit / 8] = static_cast<char>(image[bit / 8] | 0x80 >> bit % 8);
      }
    }
    table.Bytes(image);
  }
  return table.Done();
}

std::string Head(const Cell& cell) {
  Table table;
  // The third word is the checksum adjustment, left zero here and patched by WriteOtbFont at
  // offset 8.
  table.U32(0x00010000).U32(0x00010000).U32(0).U32(0x5F0F3CF5);
  table.U16(0x000B).U16(cell.height * kUnitsPerPixel);
  table.U32(0).U32(0).U32(0).U32(0);  // created, modified
  // The bounding box spans from -descent to ascent vertically and from 0 to the width
  // horizontally.
  table.U16(0).U16(-cell.descent * kUnitsPerPixel).U16(cell.width * kUnitsPerPixel);
  table.U16(cell.ascent * kUnitsPerPixel);
  // The lowest recommended size is the cell height, and the direction hint is 2.
  table.U16(0).U16(cell.height).U16(2).U16(0).U16(0);
  return table.Done();
}

std::string Hhea(const Cell& cell) {
  Table table;
  // Ascender is positive and descender negative, with line gap 0 following.
  table.U32(0x00010000).U16(cell.ascent * kUnitsPerPixel).U16(-cell.descent * kUnitsPerPixel);
  table.U16(0).U16(cell.width * kUnitsPerPixel).U16(0).U16(0).U16(cell.width * kUnitsPerPixel);
  // Caret slope rise 1 and run 0 make a vertical caret; the remaining zeros fill the caret offset,
  // reserved words and metric data format.
  table.U16(1).U16(0).U16(0).U16(0).U16(0).U16(0).U16(0).U16(0);
  table.U16(1);  // one advance for all glyphs
  return table.Done();
}

std::string Hmtx(const Cell& cell, int glyphs) {
  Table table;
  // Only the first entry has an advance; with one advance in hhea, the later glyphs hold just a
  // zero left bearing.
  table.U16(cell.width * kUnitsPerPixel).U16(0);
  for (int glyph = 1; glyph < glyphs; ++glyph) table.U16(0);
  return table.Done();
}

std::string Maxp(int glyphs) {
  Table table;
  // Version 0.5 holds only the glyph count, which includes .notdef.
  table.U32(0x00005000).U16(glyphs);
  return table.Done();
}

std::string Os2(const Cell& cell, const std::map<char32_t, int>& glyph_of) {
  // Both fields are 16 bits wide and clamp to 0xFFFF: a font of U+0041 and U+1F600 gets first 0x41
  // and last 0xFFFF.
  const int first = glyph_of.empty() ? 0 : static_cast<int>(std::min<char32_t>(glyph_of.begin()->first, 0xFFFF));
  const int last = glyph_of.empty() ? 0 : static_cast<int>(std::min<char32_t>(glyph_of.rbegin()->first, 0xFFFF));
  Table table;
  // Version 4, average width equal to the cell width, weight 400, width class 5 and embedding type
  // 0.
  table.U16(4).U16(cell.width * kUnitsPerPixel).U16(400).U16(5).U16(0);
  for (int i = 0; i < 10; ++i) table.U16(0);  // sub- and superscript, strikeout
  table.U16(0);                                 // family class
  // PANOSE: a text font, monospaced.
  table.U8(2).U8(0).U8(0).U8(9).U8(0).U8(0).U8(0).U8(0).U8(0).U8(0);
  table.U32(0).U32(0).U32(0).U32(0).Bytes("    ");
  table.U16(0x40).U16(first).U16(last);  // regular
  // The typographic ascender and descender (negative) with line gap 0 come first, then the Windows
  // ascent and descent, both positive.
  table.U16(cell.ascent * kUnitsPerPixel).U16(-cell.descent * kUnitsPerPixel).U16(0);
  table.U16(cell.ascent * kUnitsPerPixel).U16(cell.descent * kUnitsPerPixel);
  // The default character is 0, the break character is space, and the maximum context is 1.
  table.U32(0).U32(0).U16(0).U16(0).U16(0).U16(' ').U16(1);
  return table.Done();
}

// A format 4 subtable for the characters up to U+FFFF and a format 12 one for all.
std::string Cmap(const std::map<char32_t, int>& glyph_of) {
  std::vector<std::pair<int, int>> bmp;
  for (const auto& [c, glyph] : glyph_of) {
    // Each BMP code point becomes its own one-code segment.
    if (c < 0xFFFF) bmp.emplace_back(static_cast<int>(c), glyph);
  }
  const int segments = static_cast<int>(bmp.size()) + 1;
  int search = 1, selector = 0;
  while (search * 2 <= segments) search *= 2, ++selector;
  Table format4;
  // The length is a 14-byte header, a 2-byte pad and four arrays of 2 bytes per segment.
  format4.U16(4).U16(16 + 8 * segments).U16(0).U16(2 * segments);
  format4.U16(2 * search).U16(selector).U16(2 * segments - 2 * search);
  for (const auto& [c, glyph] : bmp) format4.U16(c);
  // The closing segment ends at 0xFFFF; the 0 that follows is the reserved pad between end and
  // start codes.
  format4.U16(0xFFFF).U16(0);
  for (const auto& [c, glyph] : bmp) format4.U16(c);
  format4.U16(0xFFFF);
  // The glyph is the code point plus delta mod 65536: U+0041 to glyph 3 stores 0xFFC2, and 0x41 +
  // 0xFFC2 wraps to 3.
  for (const auto& [c, glyph] : bmp) format4.U16((glyph - c) & 0xFFFF);
  // A delta of 1 sends 0xFFFF to 0, which is .notdef.
  format4.U16(1);
  // Zero range offsets make every segment use its delta.
  for (int i = 0; i < segments; ++i) format4.U16(0);
  Table format12;
  // The 16-byte header is followed by one 12-byte group per code point, each starting and ending
  // at that code point.
  format12.U16(12).U16(0).U32(static_cast<std::uint32_t>(16 + 12 * glyph_of.size())).U32(0);
  format12.U32(static_cast<std::uint32_t>(glyph_of.size()));
  for (const auto& [c, glyph] : glyph_of) format12.U32(c).U32(c).U32(static_cast<std::uint32_t>(glyph));
  Table table;
  table.U16(0).U16(2);
  // Both records are platform 3: encoding 1 points at format 4, just past the 4-byte header and
  // two 8-byte records, and encoding 10 points at format 12 after it.
  table.U16(3).U16(1).U32(4 + 2 * 8);
  table.U16(3).U16(10).U32(static_cast<std::uint32_t>(4 + 2 * 8 + format4.Size()));
  table.Bytes(format4.Done()).Bytes(format12.Done());
  return table.Done();
}

std::string Name(const std::string& family) {
  std::string postscript;
  for (const char c : family) {
    // The PostScript name keeps printable ASCII other than space and the listed delimiters; "My
    // Font (1)" becomes "MyFont1".
    if (c > ' ' && c < 0x7F && std::string_view("[](){}<>/%").find(c) == std::string_view::npos) {
      postscript += c;
    }
  }
  if (postscript.empty()) postscript = "Unnamed";
  const std::vector<std::string> names = {family, "Regular", family + " Regular", family,
                                          "Version 1.0", postscript};
  Table records, strings;
  for (std::size_t i = 0; i < names.size(); ++i) {
    // Name ids 1 to 6: family, style, unique, full, version and PostScript name.
    records.U16(3).U16(1).U16(0x409).U16(int(i) + 1).U16(static_cast<int>(names[i].size() * 2));
    // Offsets are relative to the string storage that follows all records.
    records.U16(static_cast<int>(strings.Size()));
    // Each byte becomes one UTF-16BE unit of the same value.
    for (const char c : names[i]) strings.U16(static_cast<unsigned char>(c));
  }
  Table table;
  // Format 0, then the count, then the storage offset past the 6-byte header and the records.
  table.U16(0).U16(static_cast<int>(names.size())).U16(static_cast<int>(6 + records.Size()));
  table.Bytes(records.Done()).Bytes(strings.Done());
  return table.Done();
}

std::string Post(const Cell& cell) {
  Table table;
  // Version 3 carries no glyph names; the underline sits half a descent below the baseline and is
  // one pixel thick.
  table.U32(0x00030000).U32(0).U16(-cell.descent * kUnitsPerPixel / 2).U16(kUnitsPerPixel);
  table.U32(1).U32(0).U32(0).U32(0).U32(0);  // fixed pitch
  return table.Done();
}

std::uint32_t CheckSum(std::string_view bytes) {
  std::uint32_t sum = 0;
  for (std::size_t i = 0; i < bytes.size(); i += 4) {
    std::uint32_t word = 0;
    for (std::size_t j = 0; j < 4; ++j) {
      // The sum runs over big-endian words, wrapping mod 2^32; a short final word is zero-padded.
      word = word << 8 | (i + j < bytes.size() ? std::uint8_t(bytes[i + j]) : 0);
    }
    sum += word;
  }
  return sum;
}

}  // namespace

std::string OtbLeftOutCodes(const GlyphFont& font) {
  const std::map<char32_t, int> glyph_of = CodeGlyphs(font);
  long left_out = 0;
  for (int glyph = 0; glyph < font.GlyphCount(); ++glyph) {
    // A glyph counts once if it has sequences or any code point that an earlier glyph already
    // claims.
    bool lost = !font.codes[glyph].sequences.empty();
    for (const char32_t c : font.codes[glyph].singles) lost = lost || glyph_of.at(c) != glyph + 1;
    left_out += lost ? 1 : 0;
  }
  if (left_out == 0) return {};
  return "an OTB font keeps a code point for one glyph and no sequences; " +
         std::to_string(left_out) + " glyphs lost some of their Unicode";
}

std::string WriteOtbFont(const GlyphFont& font, std::string_view untitled) {
  const Cell cell = CellOf(font);
  // The count includes .notdef at index 0.
  const int glyphs = font.GlyphCount() + 1;
  const std::map<char32_t, int> glyph_of = CodeGlyphs(font);
  // In the order of their tags, as the table directory lists them.
  const std::vector<std::pair<std::string_view, std::string>> tables = {
      {"EBDT", Ebdt(font)},
      {"EBLC", Eblc(cell, font.GlyphCount())},
      {"OS/2", Os2(cell, glyph_of)},
      {"cmap", Cmap(glyph_of)},
      {"head", Head(cell)},
      {"hhea", Hhea(cell)},
      {"hmtx", Hmtx(cell, glyphs)},
      {"maxp", Maxp(glyphs)},
      {"name", Name(FamilyName(font.lines, untitled))},
      {"post", Post(cell)},
  };
  const int count = static_cast<int>(tables.size());
  int search = 1, selector = 0;
  while (search * 2 <= count) search *= 2, ++selector;
  Table directory;
  // For 10 tables: search 8, selector 3, search range 128 and range shift 32.
  directory.U32(0x00010000).U16(count).U16(16 * search).U16(selector).U16(16 * (count - search));
  std::string data;
  std::size_t head_at = 0;
  // Table data follows the 12-byte offset table and 16 bytes per directory entry.
  const std::size_t data_start = 12 + 16 * tables.size();
  for (const auto& [tag, bytes] : tables) {
    if (tag == "head") head_at = data_start + data.size();
    // Each checksum is taken over the unpadded bytes, and head's is taken with its adjustment
    // still zero; the zero padding adds nothing to a sum.
    directory.Bytes(tag).U32(CheckSum(bytes)).U32(static_cast<std::uint32_t>(data_start + data.size()));
    directory.U32(static_cast<std::uint32_t>(bytes.size()));
    data += bytes;
    // Each table starts 4-byte aligned, as the offsets above assume.
    data.resize((data.size() + 3) / 4 * 4, '\0');
  }
  std::string file = directory.Done() + data;
  // The whole file's sum made the magic number through head's adjustment.
  const std::uint32_t adjustment = 0xB1B0AFBA - CheckSum(file);
  // The adjustment is written big-endian over head's zeroed checksum field, 8 bytes into the
  // table.
  for (int i = 0; i < 4; ++i) file[head_at + 8 + i] = static_cast<char>(adjustment >> (24 - 8 * i));
  return file;
}

}  // namespace velkore::fonts
