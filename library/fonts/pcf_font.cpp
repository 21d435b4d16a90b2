/*
 * Reads X11 PCF bitmap fonts into a GlyphFont and writes a GlyphFont back as PCF. Read runs
 * PcfReader's steps in a fixed order, each needing the state the previous one left: table
 * directory, metrics, the cell derived from them, bitmaps placed into that cell, then encodings
 * attaching code points to glyphs. TableReader applies each table's own byte order; a read past
 * the end yields zero or empty and sets a flag that callers check after a run of reads. Writing
 * uses TableWriter with one format throughout (big-endian, high bit first, 4-byte rows) and gives
 * every glyph the same cell metric.
 */
#include "pcf_font.h"

#include <algorithm>
#include <array>
#include <map>
#include <optional>

#include "bdf_font.h"

namespace velkore::fonts {
namespace {

// The table types and format bits of the file.
enum TableType : std::uint32_t {
  // These values key tables_ when reading and are written as the type words of the table of
  // contents.
  kProperties = 1 << 0,
  kAccelerators = 1 << 1,
  kMetrics = 1 << 2,
  kBitmaps = 1 << 3,
  kEncodings = 1 << 5,
  kBdfAccelerators = 1 << 8,
};
// The low two bits pick 1, 2, 4 or 8 bytes per row and also index the four bitmap sizes.
constexpr std::uint32_t kPadMask = 3;           // rows padded to 1 << n bytes
constexpr std::uint32_t kMsbByte = 1 << 2;      // numbers most significant byte first
constexpr std::uint32_t kMsbBit = 1 << 3;       // the leftmost pixel in the high bit
constexpr std::uint32_t kScanUnitMask = 3 << 4;  // bytes swapped in units of 1 << n
// When masked with kFormatMask, 0 is the default format and this value means compressed metrics.
constexpr std::uint32_t kCompressedMetrics = 0x100;
constexpr std::uint32_t kFormatMask = 0xFFFFFF00;
constexpr std::array<char, 4> kMagic = {1, 'f', 'c', 'p'};
// An encoding grid entry that maps to no glyph.
constexpr std::uint16_t kNoGlyph = 0xFFFF;
// The dots per inch written in the properties and the XLFD name.
constexpr int kResolution = 75;
// What this writer puts in every table's format: 4-byte rows, big-endian, high bit first.
constexpr std::uint32_t kWrittenFormat = 2 | kMsbByte | kMsbBit;

// A glyph's box: bearings from the origin, advance, and rows above and below the baseline.
struct Metric {
  int left = 0, right = 0, width = 0, ascent = 0, descent = 0;
};

// Reads numbers from one table, in its byte order; a read past the end marks it failed.
class TableReader {
 public:
  // Keeps a view of the table, so the file's bytes must outlive the reader.
  TableReader(std::string_view table) : table_(table) {}

  // The table's format word (always least significant byte first); false when cut.
  bool ReadFormat(std::uint32_t& format) {
    if (table_.size() < 4) return false;
    format = 0;
    // Also sets msb_, which decides the byte order of every later number in this table.
    for (int i = 3; i >= 0; --i) format = format << 8 | std::uint8_t(table_[i]);
    msb_ = (format & kMsbByte) != 0;
    at_ = 4;
    return true;
  }
  std::uint32_t U32() { return Number(4); }
  std::int32_t I32() { return static_cast<std::int32_t>(Number(4)); }
  std::int16_t I16() { return static_cast<std::int16_t>(Number(2)); }
  std::uint8_t U8() { return static_cast<std::uint8_t>(Number(1)); }
  void Skip(std::uint64_t count) { Take(count); }
  std::string_view Take(std::uint64_t count) {
    // at_ never exceeds the size, so the subtraction cannot wrap; once failed, every later Take
    // fails too.
    if (failed_ || count > table_.size() - at_) {
      failed_ = true;
      return {};
    }
    const std::string_view bytes = table_.substr(at_, count);
    at_ += count;
    return bytes;
  }
  bool Failed() const { return failed_; }

 private:
  std::uint32_t Number(int size) {
    const std::string_view bytes = Take(size);
    // A failed read returns 0, so callers test Failed() after a group of reads.
    if (bytes.empty()) return 0;
    std::uint32_t value = 0;
    for (int i = 0; i < size; ++i) {
      // The bytes 01 02 read as 0x0102 big-endian and 0x0201 little-endian.
      value = value << 8 | std::uint8_t(bytes[msb_ ? i : size - 1 - i]);
    }
    return value;
  }

  std::string_view table_;
  std::size_t at_ = 0;
  bool msb_ = false;
  bool failed_ = false;
};

Metric ReadMetric(TableReader& in, bool compressed) {
  Metric metric;
  if (compressed) {
    // Compressed fields are bytes offset by 0x80: 0x7C reads as -4 and 0x88 as 8.
    metric.left = in.U8() - 0x80;
    metric.right = in.U8() - 0x80;
    metric.width = in.U8() - 0x80;
    metric.ascent = in.U8() - 0x80;
    metric.descent = in.U8() - 0x80;
    return metric;
  }
  metric.left = in.I16();
  metric.right = in.I16();
  metric.width = in.I16();
  metric.ascent = in.I16();
  metric.descent = in.I16();
  in.I16();  // attributes
  return metric;
}

class PcfReader {
 public:
  explicit PcfReader(Bytes bytes)
      : file_(reinterpret_cast<const char*>(bytes.data()), bytes.size()) {}

  GlyphFontRead Read() {
    std::string error = ReadTables();
    if (error.empty()) error = ReadMetrics();
    if (error.empty()) error = ReadCell();
    if (error.empty()) error = ReadBitmaps();
    if (error.empty()) error = ReadEncodings();
    if (!error.empty()) return {.font = {}, .error = error};
    return {.font = std::move(font_), .error = {}};
  }

 private:
  std::string ReadTables() {
    // The 4 magic bytes plus the 4-byte table count need at least 8 bytes.
    if (file_.size() < 8 || !std::equal(kMagic.begin(), kMagic.end(), file_.begin())) {
      return "Not a PCF font.";
    }
    // The table of contents is least significant byte first, whatever the tables are.
    const std::uint32_t tables = LittleEndian(file_.substr(4, 4));
    // Capping the count bounds the loop before any entry is read.
    if (tables > 64) return "The PCF font says it has " + std::to_string(tables) + " tables.";
    for (std::uint32_t i = 0; i < tables; ++i) {
      // Each 16-byte entry holds type, format, size and offset. The format at entry + 4 is skipped
      // because each table repeats it.
      const std::uint64_t entry = 8 + std::uint64_t(i) * 16;
      if (entry + 16 > file_.size()) return "The PCF font's table of contents is cut short.";
      const std::uint32_t type = LittleEndian(file_.substr(entry, 4));
      const std::uint64_t size = LittleEndian(file_.substr(entry + 8, 4));
      const std::uint64_t offset = LittleEndian(file_.substr(entry + 12, 4));
      // Size is compared with the room left after offset, so the sum never overflows.
      if (offset > file_.size() || size > file_.size() - offset) {
        return "A table of the PCF font lies beyond the end of the file.";
      }
      // With a duplicate type, emplace keeps the first table.
      tables_.emplace(type, file_.substr(offset, size));
    }
    for (const auto& [type, name] : {std::pair{kMetrics, "metrics"}, {kBitmaps, "bitmaps"},
                                    {kEncodings, "encodings"}}) {
      // Only these three are required; the properties and accelerator tables are optional.
      if (!tables_.count(type)) return std::string("The PCF font has no ") + name + " table.";
    }
    return {};
  }

  static std::uint32_t LittleEndian(std::string_view bytes) {
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i) value = value << 8 | std::uint8_t(bytes[i]);
    return value;
  }

  std::string ReadMetrics() {
    TableReader in(tables_.at(kMetrics));
    std::uint32_t format = 0;
    if (!in.ReadFormat(format)) return "The PCF font's metrics table is cut short.";
    const bool compressed = (format & kFormatMask) == kCompressedMetrics;
    // Any other value in the high bits is refused.
    if ((format & kFormatMask) != 0 && !compressed) return "The PCF font's metrics are of an unknown format.";
    // The count is 16 bits in the compressed form and 32 otherwise.
    const long count = compressed ? in.I16() : in.I32();
    if (in.Failed()) return "The PCF font's metrics table is cut short.";
    // A 1x1 cell makes this a check on the glyph count before that many metrics are read.
    if (const std::string error = GlyphFontSizeError(1, 1, count); !error.empty()) return error;
    for (long i = 0; i < count; ++i) metrics_.push_back(ReadMetric(in, compressed));
    if (in.Failed()) return "The PCF font's metrics table is cut short.";
    return {};
  }

  // The cell: as wide as the widest advance, from the font's ascent to its descent.
  std::string ReadCell() {
    // Starting at 0 means negative bearings or ascents never make the cell smaller than zero.
    int width = 0, ascent = 0, descent = 0;
    for (const Metric& metric : metrics_) {
      width = std::max(width, metric.width);
      ascent = std::max(ascent, metric.ascent);
      descent = std::max(descent, metric.descent);
    }
    // BDF accelerators are preferred when both kinds are present.
    const auto accelerators = tables_.count(kBdfAccelerators) ? tables_.find(kBdfAccelerators)
                                                              : tables_.find(kAccelerators);
    if (accelerators != tables_.end()) {
      TableReader in(accelerators->second);
      std::uint32_t format = 0;
      if (in.ReadFormat(format)) {
        // Skips the 8 flag bytes, matching the 8 that AcceleratorsTable writes, to reach the font
        // ascent and descent.
        in.Skip(8);
        const std::int32_t font_ascent = in.I32(), font_descent = in.I32();
        // Values outside -64 to 64 are ignored, and the maxima from the metrics are kept.
        if (!in.Failed() && font_ascent >= -64 && font_ascent <= 64 && font_descent >= -64 &&
            font_descent <= 64) {
          ascent = font_ascent;
          descent = font_descent;
        }
      }
    }
    if (const std::string error = GlyphFontSizeError(width, long(ascent) + descent, long(metrics_.size()));
        !error.empty()) {
      return error;
    }
    font_.width = width;
    font_.height = ascent + descent;
    // ascent_ is the baseline row: with ascent 12 and descent 4, the cell is 16 rows and the
    // baseline is row 12.
    ascent_ = ascent;
    return {};
  }

  std::string ReadBitmaps() {
    TableReader in(tables_.at(kBitmaps));
    std::uint32_t format = 0;
    if (!in.ReadFormat(format)) return "The PCF font's bitmaps table is cut short.";
    const std::uint32_t count = in.U32();
    // Every glyph needs exactly one bitmap, because glyph indices pair metrics with bitmaps.
    if (count != metrics_.size()) {
      return "The PCF font has " + std::to_string(count) + " bitmaps for " +
             std::to_string(metrics_.size()) + " glyphs.";
    }
    std::vector<std::uint32_t> offsets(count);
    for (std::uint32_t& offset : offsets) offset = in.U32();
    std::array<std::uint32_t, 4> sizes{};
    for (std::uint32_t& size : sizes) size = in.U32();
    // The sizes array gives the data length for each padding; the file's own padding picks the one
    // that applies.
    const std::string_view data = in.Take(sizes[format & kPadMask]);
    if (in.Failed()) return "The PCF font's bitmaps table is cut short.";
    // Format 0x0E (2 | kMsbByte | kMsbBit) gives pad 4 and unit 1.
    const int pad = 1 << (format & kPadMask), unit = 1 << ((format & kScanUnitMask) >> 4);
    // Bytes are swapped within units only when byte order and bit order disagree and units exceed
    // one byte.
    const bool swap = (((format & kMsbByte) != 0) != ((format & kMsbBit) != 0)) && unit > 1;
    // The bitmap starts all zero and each (x, y) is visited at most once per glyph, so toggling a
    // pixel sets it.
    font_.bitmap.assign(count * font_.GlyphBytes(), 0);
    for (std::uint32_t glyph = 0; glyph < count; ++glyph) {
      const Metric& metric = metrics_[glyph];
      const long box_width = long(metric.right) - metric.left;
      const long box_height = long(metric.ascent) + metric.descent;
      // A glyph with an empty box stays blank.
      if (box_width <= 0 || box_height <= 0) continue;
      // Rows are rounded up to pad bytes: a 10-pixel row takes 2 bytes at pad 1 and 4 at pad 4.
      const std::uint64_t row_bytes = (std::uint64_t(box_width) + 8 * pad - 1) / (8 * pad) * pad;
      // The whole box is checked against the data before any of its bytes is read.
      if (offsets[glyph] > data.size() || row_bytes * box_height > data.size() - offsets[glyph]) {
        return "A glyph of the PCF font lies beyond its bitmaps.";
      }
      for (long row = 0; row < box_height; ++row) {
        // A glyph's top row sits ascent rows above the baseline: with ascent_ 12 and glyph ascent
        // 10, row 0 lands at y 2.
        const long y = ascent_ - metric.ascent + row;
        if (y < 0 || y >= font_.height) continue;
        for (long column = 0; column < box_width; ++column) {
          const long x = metric.left + column;
          // Ink outside the cell, such as a negative left bearing, is dropped.
          if (x < 0 || x >= font_.width) continue;
          std::uint64_t byte = offsets[glyph] + row * row_bytes + std::uint64_t(column) / 8;
          // With 4-byte units, byte 5 maps to 4 + (3 - 1) = 6, mirroring its place within the
          // unit.
          if (swap) byte = byte - byte % unit + (unit - 1 - byte % unit);
          if (byte >= data.size()) return "A glyph of the PCF font lies beyond its bitmaps.";
          // Without kMsbBit, the leftmost pixel is the low bit.
          const int bit = (format & kMsbBit) ? 7 - column % 8 : column % 8;
          if ((std::uint8_t(data[byte]) >> bit & 1) != 0) font_.TogglePixel(int(glyph), int(x), int(y));
        }
      }
    }
    // One entry per glyph, filled by ReadEncodings.
    font_.codes.resize(count);
    return {};
  }

  std::string ReadEncodings() {
    TableReader in(tables_.at(kEncodings));
    std::uint32_t format = 0;
    if (!in.ReadFormat(format)) return "The PCF font's encodings table is cut short.";
    // The encoding table is a grid of rows byte1 from min1 to max1 and columns byte2 from min2 to
    // max2, stored row-major.
    const int min2 = in.I16(), max2 = in.I16(), min1 = in.I16(), max1 = in.I16();
    in.I16();  // the default character
    if (in.Failed()) return "The PCF font's encodings table is cut short.";
    // Bounds above 255 are refused; a minimum above its maximum leaves the loops empty.
    if (min2 < 0 || max2 > 255 || min1 < 0 || max1 > 255) {
      return "The PCF font's encodings are beyond 16 bits.";
    }
    for (int byte1 = min1; byte1 <= max1; ++byte1) {
      for (int byte2 = min2; byte2 <= max2; ++byte2) {
        const std::uint16_t glyph = static_cast<std::uint16_t>(in.I16());
        if (in.Failed()) return "The PCF font's encodings table is cut short.";
        if (glyph == kNoGlyph) continue;
        if (glyph >= font_.codes.size()) {
          return "The PCF font encodes glyph " + std::to_string(glyph) + " of " +
                 std::to_string(font_.codes.size()) + ".";
        }
        // The grid position becomes the code point: byte1 0x01 with byte2 0x41 gives U+0141. A
        // glyph may collect several code points.
        font_.codes[glyph].singles.push_back(static_cast<char32_t>(byte1 << 8 | byte2));
      }
    }
    return {};
  }

  std::string_view file_;
  std::map<std::uint32_t, std::string_view> tables_;
  std::vector<Metric> metrics_;
  int ascent_ = 0;
  GlyphFont font_;
};

// Numbers into a table, most significant byte first as kWrittenFormat says.
class TableWriter {
 public:
  // Only the format word is written least significant byte first, as ReadFormat expects; the
  // numbers after it follow kMsbByte.
  TableWriter() { U32Le(kWrittenFormat); }
  void U32(std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) bytes_ += static_cast<char>(value >> shift);
  }
  void I16(int value) {
    // Only the low 16 bits are kept, so kNoGlyph and negative bearings both fit.
    bytes_ += static_cast<char>(value >> 8);
    bytes_ += static_cast<char>(value);
  }
  void U8(int value) { bytes_ += static_cast<char>(value); }
  void WriteMetric(const Metric& metric) {
    // Six 16-bit fields, with the attributes written as 0.
    for (const int value : {metric.left, metric.right, metric.width, metric.ascent, metric.descent, 0}) {
      I16(value);
    }
  }
  void Bytes(std::string_view bytes) { bytes_ += bytes; }
  // The table, padded to 4 bytes as tables are placed.
  std::string Done() {
    // Moves the bytes out, so the writer is finished after one call.
    bytes_.resize((bytes_.size() + 3) / 4 * 4, '\0');
    return std::move(bytes_);
  }

 private:
  void U32Le(std::uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) bytes_ += static_cast<char>(value >> shift);
  }
  std::string bytes_;
};

// Each code point up to U+FFFF and the first glyph that shows it.
std::map<char32_t, int> EncodedGlyphs(const GlyphFont& font) {
  std::map<char32_t, int> glyph_of;
  for (int glyph = 0; glyph < font.GlyphCount(); ++glyph) {
    for (const char32_t c : font.codes[glyph].singles) {
      // Code points above U+FFFF are dropped because the encoding grid indexes only two bytes;
      // emplace keeps the first glyph.
      if (c <= 0xFFFF) glyph_of.emplace(c, glyph);
    }
  }
  return glyph_of;
}

std::string PropertiesTable(const GlyphFont& font, std::string_view untitled, const Metric& cell) {
  const std::string family = FamilyName(font.lines, untitled);
  const std::string size = std::to_string(font.height), resolution = std::to_string(kResolution);
  const std::string average_width = std::to_string(font.width * 10);
  // For family Foo and an 8x16 font: "-misc-Foo-medium-r-normal--16-160-75-75-c-80-iso10646-1".
  const std::string name = "-misc-" + family + "-medium-r-normal--" + size + '-' + size + "0-" +
                           resolution + '-' + resolution + "-c-" + average_width + "-iso10646-1";
  struct Property {
    std::string name;
    std::optional<std::string> text;
    std::int32_t number = 0;
  };
  const std::vector<Property> properties = {
      {"FONT", name},
      {"FOUNDRY", "misc"},
      {"FAMILY_NAME", family},
      {"WEIGHT_NAME", "Medium"},
      {"SLANT", "R"},
      {"SETWIDTH_NAME", "Normal"},
      {"ADD_STYLE_NAME", ""},
      {"PIXEL_SIZE", std::nullopt, font.height},
      {"POINT_SIZE", std::nullopt, font.height * 10},
      {"RESOLUTION_X", std::nullopt, kResolution},
      {"RESOLUTION_Y", std::nullopt, kResolution},
      {"SPACING", "C"},
      {"AVERAGE_WIDTH", std::nullopt, font.width * 10},
      {"CHARSET_REGISTRY", "ISO10646"},
      {"CHARSET_ENCODING", "1"},
      {"FONT_ASCENT", std::nullopt, cell.ascent},
      {"FONT_DESCENT", std::nullopt, cell.descent},
  };
  TableWriter table;
  table.U32(static_cast<std::uint32_t>(properties.size()));
  std::string strings;
  // Appends a NUL-terminated string to a single pool and returns its offset; names and text values
  // share the pool.
  const auto add = [&strings](const std::string& text) {
    const auto offset = static_cast<std::uint32_t>(strings.size());
    strings += text;
    strings += '\0';
    return offset;
  };
  for (const Property& property : properties) {
    table.U32(add(property.name));
    // Each record is a name offset, an is-string byte, and either a string offset or the number.
    table.U8(property.text ? 1 : 0);
    table.U32(property.text ? add(*property.text) : static_cast<std::uint32_t>(property.number));
  }
  // The 9-byte records are padded to 4: 17 properties take 153 bytes, plus 3 of padding.
  if (properties.size() % 4 != 0) table.Bytes(std::string(4 - properties.size() % 4, '\0'));
  table.U32(static_cast<std::uint32_t>(strings.size()));
  table.Bytes(strings);
  return table.Done();
}

std::string AcceleratorsTable(const Metric& cell) {
  TableWriter table;
  // No overlap, constant metrics, a terminal font, constant width, ink inside the cell.
  for (const int flag : {1, 1, 1, 1, 1, 0, 0, 0}) table.U8(flag);
  table.U32(static_cast<std::uint32_t>(cell.ascent));
  table.U32(static_cast<std::uint32_t>(cell.descent));
  table.U32(0);  // the largest overlap
  // Minimum and maximum bounds are both the cell, since every glyph shares it.
  table.WriteMetric(cell);
  table.WriteMetric(cell);
  return table.Done();
}

std::string MetricsTable(const GlyphFont& font, const Metric& cell) {
  TableWriter table;
  table.U32(static_cast<std::uint32_t>(font.GlyphCount()));
  // Uncompressed metrics, one identical record per glyph.
  for (int glyph = 0; glyph < font.GlyphCount(); ++glyph) table.WriteMetric(cell);
  return table.Done();
}

std::string BitmapsTable(const GlyphFont& font) {
  // Rows are rounded up to 32 bits to match pad 4 in kWrittenFormat: width 8 takes 4 bytes and
  // width 40 takes 8.
  const int row_bytes = (font.width + 31) / 32 * 4;
  std::string data;
  TableWriter table;
  table.U32(static_cast<std::uint32_t>(font.GlyphCount()));
  for (int glyph = 0; glyph < font.GlyphCount(); ++glyph) {
    // This glyph's offset into the data that follows the sizes.
    table.U32(static_cast<std::uint32_t>(data.size()));
    for (int y = 0; y < font.height; ++y) {
      std::string row(static_cast<std::size_t>(row_bytes), '\0');
      for (int x = 0; x < font.width; ++x) {
        if (font.Pixel(glyph, x, y)) row[x / 8] = static_cast<char>(row[x / 8] | 0x80 >> x % 8);
      }
      data += row;
    }
  }
  // The bitmaps' size at each padding, 1, 2, 4 and 8 bytes a row.
  for (const int pad : {1, 2, 4, 8}) {
    const int padded = (font.width + 8 * pad - 1) / (8 * pad) * pad;
    // 100 glyphs of 8x16 give 1600 bytes at pad 1 and 6400 at pad 4, the written padding, which
    // equals data.size().
    table.U32(static_cast<std::uint32_t>(font.GlyphCount() * font.height * padded));
  }
  table.Bytes(data);
  return table.Done();
}

std::string EncodingsTable(const std::map<char32_t, int>& glyph_of) {
  int min1 = 0, max1 = 0, min2 = 0, max2 = 0;
  if (!glyph_of.empty()) {
    min1 = 255, min2 = 255;
    for (const auto& [code, glyph] : glyph_of) {
      // The grid is the bounding rectangle of both bytes: U+0041 and U+0142 give rows 0 to 1 and
      // columns 0x41 to 0x42, four entries with two kNoGlyph.
      min1 = std::min<int>(min1, code >> 8);
      max1 = std::max<int>(max1, code >> 8);
      min2 = std::min<int>(min2, code & 0xFF);
      max2 = std::max<int>(max2, code & 0xFF);
    }
  }
  TableWriter table;
  for (const int value : {min2, max2, min1, max1}) table.I16(value);
  const auto space = glyph_of.find(U' ');
  // The default character is stored by its code, U+0020, when space is mapped.
  table.I16(space == glyph_of.end() ? kNoGlyph : space->first);  // the default character
  for (int byte1 = min1; byte1 <= max1; ++byte1) {
    for (int byte2 = min2; byte2 <= max2; ++byte2) {
      const auto found = glyph_of.find(static_cast<char32_t>(byte1 << 8 | byte2));
      table.I16(found == glyph_of.end() ? kNoGlyph : found->second);
    }
  }
  return table.Done();
}

}  // namespace

GlyphFontRead ReadPcfFont(Bytes bytes) { return PcfReader(bytes).Read(); }

std::string PcfLeftOutCodes(const GlyphFont& font) {
  const std::map<char32_t, int> glyph_of = EncodedGlyphs(font);
  long left_out = 0;
  for (int glyph = 0; glyph < font.GlyphCount(); ++glyph) {
    bool lost = !font.codes[glyph].sequences.empty();
    for (const char32_t c : font.codes[glyph].singles) {
      const auto found = glyph_of.find(c);
      // A glyph also counts as lost if one of its code points is above U+FFFF, since that code
      // point is absent from the map.
      lost = lost || found == glyph_of.end() || found->second != glyph;
    }
    left_out += lost ? 1 : 0;
  }
  if (left_out == 0) return {};
  return "a PCF font keeps a code point up to U+FFFF for one glyph and no sequences; " +
         std::to_string(left_out) + " glyphs lost some of their Unicode";
}

std::string WritePcfFont(const GlyphFont& font, std::string_view untitled) {
  Metric cell;
  cell.right = cell.width = font.width;
  // Left bearing 0 and right bearing equal to the width; 16 rows give descent 4 and ascent 12, as
  // CellOf does for OTB.
  cell.descent = font.height / 4;
  cell.ascent = font.height - cell.descent;
  // The same bytes serve both the plain and the BDF accelerator tables.
  const std::string accelerators = AcceleratorsTable(cell);
  const std::vector<std::pair<std::uint32_t, std::string>> tables = {
      {kProperties, PropertiesTable(font, untitled, cell)},
      {kAccelerators, accelerators},
      {kMetrics, MetricsTable(font, cell)},
      {kBitmaps, BitmapsTable(font)},
      {kEncodings, EncodingsTable(EncodedGlyphs(font))},
      {kBdfAccelerators, accelerators},
  };
  std::string file(kMagic.begin(), kMagic.end());
  const auto le32 = [&file](std::uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) file += static_cast<char>(value >> shift);
  };
  le32(static_cast<std::uint32_t>(tables.size()));
  // Data starts after the 8-byte header and 16 bytes per entry; Done has padded each table to 4,
  // so the offsets stay aligned.
  std::uint32_t offset = static_cast<std::uint32_t>(8 + 16 * tables.size());
  for (const auto& [type, bytes] : tables) {
    le32(type);
    // ReadTables skips this copy of the format and reads the one at the start of each table.
    le32(kWrittenFormat);
    le32(static_cast<std::uint32_t>(bytes.size()));
    le32(offset);
    offset += static_cast<std::uint32_t>(bytes.size());
  }
  for (const auto& table : tables) file += table.second;
  return file;
}

}  // namespace velkore::fonts
