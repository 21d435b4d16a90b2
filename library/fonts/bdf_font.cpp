#include "bdf_font.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <map>

#include "cp437.h"
#include "glyph_font.h"
#include "utf8_decoder.h"

namespace velkore::fonts {
namespace {

// The properties that carry a metadata line, by the line's key.
struct PropertyKey {
  std::string_view property, key;
};
// Used both ways: reading turns FAMILY_NAME into a TITLE= line, and writing turns a TITLE= line
// back into FAMILY_NAME.
constexpr std::array<PropertyKey, 2> kPropertyKeys = {
    {{"FAMILY_NAME", "TITLE"}, {"COPYRIGHT", "COPYRIGHT"}}};

// Numbers beyond this are no glyph geometry, and sums of them cannot overflow.
constexpr long kLargestNumber = 1'000'000;
constexpr int kResolution = 75;  // dots per inch, as the classic X11 bitmap fonts give

// Each byte is looked up as a code page 437 character and appended as its UTF-8 encoding, one to
// three bytes.
std::string ToUtf8(std::string_view cp437) {
  std::string out;
  for (const char byte : cp437)
    machine::AppendUtf8(out, machine::kCp437ToUnicode[std::uint8_t(byte)]);
  return out;
}

// A byte that does not start a well-formed UTF-8 character is read as Latin-1, as older
// BDF files are written.
char32_t NextCharacter(std::string_view utf8, std::size_t& at) {
  const machine::Utf8Step step = machine::DecodeUtf8Prefix(utf8.substr(at));
  // A byte that is not a complete UTF-8 character is consumed alone and taken as its own code
  // point, so the scan always moves forward.
  if (step.status != machine::Utf8Status::kComplete) return static_cast<std::uint8_t>(utf8[at++]);
  at += step.length;
  return step.code_point;
}

// The text in code page 437; a character the code page lacks becomes "?" and is counted.
std::string ToCp437(std::string_view utf8, int& unknown) {
  std::string out;
  for (std::size_t at = 0; at < utf8.size();) {
    // A negative code means the code page lacks the character.
    const int code = machine::Cp437CodeOf(NextCharacter(utf8, at));
    if (code < 0) ++unknown;
    out += static_cast<char>(code < 0 ? '?' : code);
  }
  return out;
}

std::string Quoted(std::string_view text) {
  std::string out = "\"";
  // Each quote is doubled, so a"b becomes "a""b".
  for (const char c : text) out += c == '"' ? std::string("\"\"") : std::string(1, c);
  return out + '"';
}

// A property's value: a quoted string (with "" for a quote) or a bare word or number.
std::string Unquoted(std::string_view value) {
  value = Trimmed(value);
  // Only a value that both starts and ends with a quote is unquoted; anything else comes back
  // trimmed but otherwise as it is.
  if (value.size() < 2 || value.front() != '"' || value.back() != '"') return std::string(value);
  std::string out;
  value = value.substr(1, value.size() - 2);
  for (std::size_t at = 0; at < value.size(); ++at) {
    out += value[at];
    // A doubled quote collapses to one, so "a""b" gives a"b; a lone inner quote is kept.
    if (value[at] == '"' && at + 1 < value.size() && value[at + 1] == '"') ++at;
  }
  return out;
}

// Exactly `numbers.size()` whitespace-separated integers, none beyond kLargestNumber.
bool ParseNumbers(std::string_view text, std::span<long> numbers) {
  // Each number must be followed by a blank or the end, so "12x" fails; and no text may remain
  // after the last slot, so "8 16" into one slot fails.
  for (long& number : numbers) {
    text = Trimmed(text);
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (error != std::errc() || number < -kLargestNumber || number > kLargestNumber) return false;
    text.remove_prefix(end - text.data());
    if (!text.empty() && text.front() != ' ' && text.front() != '\t') return false;
  }
  return Trimmed(text).empty();
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// A glyph's box: width, height and the offset of its lower left corner from the origin.
struct Box {
  long width = 0, height = 0, x = 0, y = 0;
};

// The glyph's code; an unencoded glyph's second number (-1 n) is no code of this font.
bool ParseEncoding(std::string_view text, long& encoding) {
  // One number is tried first; with two, only the first counts, so "ENCODING -1 65" gives -1 and
  // the glyph is unencoded.
  if (ParseNumbers(text, {&encoding, 1})) return true;
  std::array<long, 2> with_alternative{};
  if (!ParseNumbers(text, with_alternative)) return false;
  encoding = with_alternative[0];
  return true;
}

bool ParseBox(std::string_view text, Box& box) {
  std::array<long, 4> numbers{};
  // Width and height must not be negative; the offsets may be.
  if (!ParseNumbers(text, numbers) || numbers[0] < 0 || numbers[1] < 0) return false;
  box = {numbers[0], numbers[1], numbers[2], numbers[3]};
  return true;
}

// Builds a ForeignRead from a BDF file. text_ only views the caller's bytes, which must outlive
// the reader.
class BdfReader {
 public:
  explicit BdfReader(Bytes bytes)
      : text_(reinterpret_cast<const char*>(bytes.data()), bytes.size()) {}

  ForeignRead Read() {
    // Only the first non-blank line is checked; nothing before STARTFONT is skipped over.
    if (!NextLine() || keyword_ != "STARTFONT") {
      read_.error = "Not a BDF font.";
      return read_;
    }
    ReadHeader();
    // On any failure the partly built font is dropped, so only the error is returned.
    if (!read_.Succeeded()) read_.font = {};
    return std::move(read_);
  }

 private:
  // The next line that is not blank, split into its keyword and the rest.
  bool NextLine() {
    while (at_ < text_.size()) {
      // A last line without a newline ends at the text's end; at_ then passes the size and the
      // loop stops.
      const std::size_t end = std::min(text_.find('\n', at_), text_.size());
      std::string_view line = text_.substr(at_, end - at_);
      at_ = end + 1;
      // Blank lines are counted too, so error messages give the file's own line number.
      ++line_number_;
      if (Trimmed(line).empty()) continue;
      // Only the line's start and a CR LF end go: a comment keeps its trailing blanks.
      line.remove_prefix(line.find_first_not_of(" \t"));
      if (line.ends_with('\r')) line.remove_suffix(1);
      const std::size_t space = std::min(line.find_first_of(" \t"), line.size());
      keyword_ = line.substr(0, space);
      // rest_ keeps its leading separator; AddComment relies on that to drop exactly one blank.
      rest_ = line.substr(space);
      return true;
    }
    // An empty keyword_ marks the end of the text; ReadGlyph tests it to tell a file cut short
    // inside a glyph.
    keyword_ = rest_ = {};
    return false;
  }

  void Fail(const std::string& what) {
    // Only the first error is kept, so a later generic message such as the end-of-file one cannot
    // replace a precise one.
    if (read_.Succeeded()) read_.error = "BDF line " + std::to_string(line_number_) + ": " + what;
  }

  // The file's text as a metadata line; false, having said why, when it is too long.
  bool ToMetadataLine(std::string_view utf8, std::string& line) {
    line = ToCp437(utf8, unknown_characters_);
    // The limit applies to the code page 437 text, one byte per character, not to the UTF-8 bytes
    // of the file.
    if (line.size() <= kMaxMetadataLine) return true;
    Fail("the text is " + std::to_string(line.size()) +
         " bytes long; a metadata line holds at most " + std::to_string(kMaxMetadataLine) + ".");
    return false;
  }

  // A comment's text is everything after the keyword's separating blank, kept as it is;
  // an empty one is dropped, as a font file cannot hold it.
  void AddComment() {
    std::string line;
    // "COMMENT  x" keeps " x": only the single separating blank is dropped.
    if (ToMetadataLine(rest_.empty() ? rest_ : rest_.substr(1), line) && !line.empty()) {
      lines_.push_back(line);
    }
  }

  void ReadHeader() {
    // Lines such as FONT and SIZE are passed over; only CHARS ends the header with success.
    while (read_.Succeeded() && NextLine()) {
      if (keyword_ == "COMMENT") {
        AddComment();
      } else if (keyword_ == "FONTBOUNDINGBOX") {
        // A later valid FONTBOUNDINGBOX replaces an earlier one.
        has_box_ = ParseBox(rest_, box_);
        if (!has_box_) Fail("FONTBOUNDINGBOX takes four numbers, width and height not negative.");
      } else if (keyword_ == "STARTPROPERTIES") {
        ReadProperties();
      } else if (keyword_ == "CHARS") {
        ReadGlyphs();
        return;
      } else if (keyword_ == "ENDFONT") {
        Fail("the font ends before its CHARS line.");
      }
    }
    // Reached after an earlier failure as well; Fail then keeps the first message.
    Fail("the file ends before its CHARS line.");
  }

  void ReadProperties() {
    long count = 0;
    if (!ParseNumbers(rest_, {&count, 1}) || count < 0) {
      return Fail("STARTPROPERTIES takes the number of properties.");
    }
    long seen = 0;
    // Comments among the properties still become metadata lines and do not count toward the
    // declared number.
    while (read_.Succeeded() && NextLine() && keyword_ != "ENDPROPERTIES") {
      if (keyword_ == "COMMENT") {
        AddComment();
        continue;
      }
      ++seen;
      const std::string value = Unquoted(rest_);
      const auto mapped =
          std::find_if(kPropertyKeys.begin(), kPropertyKeys.end(),
                       [this](const PropertyKey& p) { return p.property == keyword_; });
      std::string line;
      if (mapped != kPropertyKeys.end()) {
        // A mapped property becomes a line such as TITLE=value; one too long fails the read.
        if (ToMetadataLine(std::string(mapped->key) + '=' + value, line)) {
          property_lines_.push_back(line);
        }
      } else {
        // A name that appears twice keeps its last value.
        properties_[std::string(keyword_)] = value;
      }
    }
    // The loop can also end with the text, which leaves keyword_ empty.
    if (read_.Succeeded() && keyword_ != "ENDPROPERTIES")
      return Fail("the properties have no ENDPROPERTIES.");
    if (read_.Succeeded() && seen != count) {
      Fail("STARTPROPERTIES says " + std::to_string(count) + " properties; there are " +
           std::to_string(seen) + ".");
    }
  }

  // A numeric property, or `fallback` when the font has none; false when it is no number.
  bool NumberProperty(const std::string& name, long fallback, long& value) {
    const auto found = properties_.find(name);
    // The fallback is stored before the lookup, so a missing property gives the fallback.
    value = fallback;
    if (found == properties_.end() || ParseNumbers(found->second, {&value, 1})) return true;
    Fail("the property " + name + " is not a number.");
    return false;
  }

  // The character cell: the font's box, its height split by FONT_ASCENT and FONT_DESCENT
  // where the font gives them.
  bool SetUpCell() {
    if (!has_box_) {
      Fail("the font has no FONTBOUNDINGBOX.");
      return false;
    }
    long descent = 0;
    // The defaults split the box at the baseline: FONTBOUNDINGBOX 8 16 0 -4 gives ascent 12 and
    // descent 4, a cell 16 rows high.
    if (!NumberProperty("FONT_ASCENT", box_.height + box_.y, ascent_) ||
        !NumberProperty("FONT_DESCENT", -box_.y, descent)) {
      return false;
    }
    // The message is set directly, so it carries no line number and replaces any earlier error.
    if (const std::string error = GlyphSizeError(box_.width, ascent_ + descent); !error.empty()) {
      read_.error = error;
      return false;
    }
    height_ = static_cast<int>(ascent_ + descent);
    std::string registry =
        properties_.count("CHARSET_REGISTRY") ? properties_["CHARSET_REGISTRY"] : "";
    std::transform(registry.begin(), registry.end(), registry.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    // The registry is compared in upper case; only then are ENCODING values read as Unicode code
    // points.
    by_unicode_ = registry.starts_with("ISO10646");
    return true;
  }

  void ReadGlyphs() {
    long count = 0;
    if (!ParseNumbers(rest_, {&count, 1}) || count < 0)
      return Fail("CHARS takes the number of glyphs.");
    // The cell is set up only at CHARS, so properties after the glyphs have no effect on it.
    if (!SetUpCell()) return;
    Cp437GlyphSet glyphs(height_);
    long seen = 0;
    // Lines between glyphs other than comments are ignored; seen counts STARTCHAR lines for the
    // check against CHARS.
    while (read_.Succeeded() && NextLine() && keyword_ != "ENDFONT") {
      if (keyword_ == "COMMENT") {
        AddComment();
      } else if (keyword_ == "STARTCHAR") {
        ++seen;
        ReadGlyph(glyphs);
      }
    }
    if (!read_.Succeeded()) return;
    if (keyword_ != "ENDFONT") return Fail("the file ends before ENDFONT.");
    if (seen != count) {
      return Fail("CHARS says " + std::to_string(count) + " glyphs; there are " +
                  std::to_string(seen) + ".");
    }
    // The set finishes first, then the notices and metadata lines are added.
    glyphs.Finish(read_);
    Finish();
  }

  void ReadGlyph(Cp437GlyphSet& glyphs) {
    long encoding = -1;
    // A glyph without its own BBX uses the font's box.
    Box box = box_;
    while (NextLine() && keyword_ != "BITMAP" && keyword_ != "ENDCHAR") {
      // A new glyph or the font's end before BITMAP or ENDCHAR means this glyph's ENDCHAR is
      // missing.
      if (keyword_ == "STARTCHAR" || keyword_ == "ENDFONT") return Fail("a glyph has no ENDCHAR.");
      if (keyword_ == "ENCODING" && !ParseEncoding(rest_, encoding)) {
        return Fail("ENCODING takes a number.");
      }
      if (keyword_ == "BBX" && !ParseBox(rest_, box)) {
        return Fail("BBX takes four numbers, width and height not negative.");
      }
    }
    if (keyword_.empty()) return Fail("the file ends inside a glyph.");
    // One byte per row: the cell is eight pixels wide, and a glyph without BITMAP stays blank.
    std::vector<std::uint8_t> cell(height_, 0);
    const bool has_bitmap = keyword_ == "BITMAP";
    if (has_bitmap && !ReadRows(box, cell)) return;
    if (has_bitmap && (!NextLine() || keyword_ != "ENDCHAR")) {
      return Fail("the glyph has more rows than its BBX says, or no ENDCHAR.");
    }
    // An unencoded glyph has no place; a Unicode font maps through the code page; any other font
    // takes ENCODING as the code when it is below kGlyphCount.
    const int code = encoding < 0             ? -1
                     : by_unicode_            ? Cp437GlyphOf(static_cast<char32_t>(encoding))
                     : encoding < kGlyphCount ? static_cast<int>(encoding)
                                              : -1;
    // Both a code of -1 and a null from TakeRows count the glyph as left out.
    std::uint8_t* rows = code < 0 ? nullptr : glyphs.TakeRows(code);
    if (rows == nullptr) {
      ++left_out_;
    } else {
      std::copy(cell.begin(), cell.end(), rows);
    }
  }

  // The box's rows, each pixel put into the cell by its place on the baseline.
  bool ReadRows(const Box& box, std::vector<std::uint8_t>& cell) {
    // Two hex digits per eight pixels: width 5 needs 2 digits, width 9 needs 4; digits beyond
    // these are ignored.
    const std::size_t digits = static_cast<std::size_t>((box.width + 7) / 8) * 2;
    bool cut = false;
    for (long row = 0; row < box.height; ++row) {
      if (!NextLine() || keyword_.size() < digits ||
          !std::all_of(keyword_.begin(), keyword_.begin() + digits,
                       [](char c) { return HexDigit(c) >= 0; })) {
        Fail(
            "a bitmap row has fewer hexadecimal digits than its BBX's width asks for, or is "
            "missing.");
        return false;
      }
      // The row's height above the baseline turned into a cell row from the top: ascent 12 and BBX
      // y -2, height 10 put row 0 at cell row 12 - 1 - 7 = 4.
      const long cell_row = ascent_ - 1 - (box.y + box.height - 1 - row);
      for (long column = 0; column < box.width; ++column) {
        // Column 5 tests digit 1 with mask 4; the shift binds tighter than the &.
        if (!(HexDigit(keyword_[column / 4]) & 8 >> column % 4)) continue;
        // Columns are measured from the font box's left edge, so a glyph box shifted right lands
        // shifted in the cell.
        const long cell_column = box.x - box_.x + column;
        if (cell_row < 0 || cell_row >= height_ || cell_column < 0 || cell_column >= kGlyphWidth) {
          cut = true;
        } else {
          cell[cell_row] |= static_cast<std::uint8_t>(0x80 >> cell_column);
        }
      }
    }
    // The flag adds one per glyph, however many pixels fell outside.
    cut_glyphs_ += cut;
    return true;
  }

  void Finish() {
    // A property's copy of a comment is not a line of its own.
    for (const std::string& line : property_lines_) {
      // A property's line equal to a comment line is not added twice; the property lines follow
      // all comments.
      if (std::find(lines_.begin(), lines_.end(), line) == lines_.end()) lines_.push_back(line);
    }
    read_.font.lines = lines_;
    // Both left-out and cut glyphs count as lost.
    read_.lost_glyphs = left_out_ + cut_glyphs_;
    if (left_out_ > 0) {
      read_.notices.push_back(
          std::to_string(left_out_) +
          " glyphs have no code page 437 character (or another glyph has it) and are left out");
    }
    if (cut_glyphs_ > 0) {
      read_.notices.push_back(std::to_string(cut_glyphs_) + " glyphs reach outside the 8x" +
                              std::to_string(height_) + " cell and are cut");
    }
    if (unknown_characters_ > 0) {
      read_.notices.push_back(
          std::to_string(unknown_characters_) +
          " characters of the comments and properties are not in code page 437 and read \"?\"");
    }
  }

  // A view of the bytes given to the constructor; keyword_ and rest_ view into it as well.
  std::string_view text_;
  // Offset of the next line to read.
  std::size_t at_ = 0;
  long line_number_ = 0;
  std::string_view keyword_, rest_;
  ForeignRead read_;
  bool has_box_ = false;
  Box box_;
  std::map<std::string, std::string> properties_;
  std::vector<std::string> lines_;
  std::vector<std::string> property_lines_;  // added after the comments
  // Rows above the baseline, as set by SetUpCell and used by ReadRows to place each box row.
  long ascent_ = 0;
  int height_ = 0;
  bool by_unicode_ = false;
  // Glyphs with no place in the set, and glyphs with at least one pixel cut off.
  long left_out_ = 0, cut_glyphs_ = 0;
  int unknown_characters_ = 0;
};

// The value of the first metadata line with the key, or nullptr.
const std::string* FindLine(const std::vector<std::string>& lines, std::string_view key) {
  // The key must be followed by '='; the whole line is returned, so callers skip the key and '='
  // themselves.
  const auto found = std::find_if(lines.begin(), lines.end(), [key](const std::string& line) {
    return line.size() > key.size() && line.starts_with(key) && line[key.size()] == '=';
  });
  return found == lines.end() ? nullptr : &*found;
}

std::string Hex(unsigned value, int digits) {
  char text[16];
  // Upper case, zero-padded to at least `digits`: Hex(255, 2) gives "FF", and a larger value uses
  // more digits.
  std::snprintf(text, sizeof text, "%0*X", digits, value);
  return text;
}

// A BDF font read whole for the font object: every glyph in the file's order in a cell of
// the font's box, and the file's text around the glyphs kept for writing it back.
class BdfFontReader {
 public:
  explicit BdfFontReader(Bytes bytes)
      : text_(reinterpret_cast<const char*>(bytes.data()), bytes.size()) {}

  GlyphFontRead Read() {
    if (!NextLine() || keyword_ != "STARTFONT") {
      Failed("Not a BDF font.");
    } else if (ReadHeader() && SetUpCell()) {
      ReadGlyphs();
    }
    return std::move(read_);
  }

 private:
  // The read fails with `error` (moved out only once, by Read).
  void Failed(const std::string& error) {
    read_.error = error;
    // The font is cleared so glyphs read before the error are not returned.
    read_.font = {};
  }

  bool Fail(const std::string& what) {
    Failed("BDF line " + std::to_string(line_number_) + ": " + what);
    return false;
  }

  // The next line that is not blank, split into its keyword and the rest; line_start_
  // is where it starts, at_ where the next one does.
  bool NextLine() {
    while (at_ < text_.size()) {
      line_start_ = at_;
      const std::size_t end = std::min(text_.find('\n', at_), text_.size());
      // Unlike BdfReader, the whole line is trimmed at both ends.
      const std::string_view line = Trimmed(text_.substr(at_, end - at_));
      // Clamped to the size so that text_.substr(at_) stays valid at the end, for the tail and the
      // last glyph's text.
      at_ = std::min(end + 1, text_.size());
      ++line_number_;
      if (line.empty()) continue;
      const std::size_t space = std::min(line.find_first_of(" \t"), line.size());
      keyword_ = line.substr(0, space);
      rest_ = line.substr(space);
      return true;
    }
    keyword_ = rest_ = {};
    return false;
  }

  bool ReadHeader() {
    while (NextLine()) {
      if (keyword_ == "FONTBOUNDINGBOX" && !ParseBox(rest_, box_)) {
        return Fail("FONTBOUNDINGBOX takes four numbers, width and height not negative.");
      }
      if (keyword_ == "STARTPROPERTIES") {
        while (NextLine() && keyword_ != "ENDPROPERTIES") properties_[std::string(keyword_)] = Unquoted(rest_);
      }
      if (keyword_ == "CHARS") {
        BdfFileLayout& bdf = read_.font.bdf;
        // Everything before the CHARS line is kept verbatim as the head.
        bdf.head = std::string(text_.substr(0, line_start_));
        // The CHARS line is kept with its newline, so it can be written back unchanged.
        bdf.chars_line = std::string(text_.substr(line_start_, at_ - line_start_));
        if (!ParseNumbers(rest_, {&count_, 1}) || count_ < 0) return Fail("CHARS takes the number of glyphs.");
        return true;
      }
    }
    return Fail("the file ends before its CHARS line.");
  }

  bool NumberProperty(const char* name, long fallback, long& value) {
    const auto found = properties_.find(name);
    value = fallback;
    if (found == properties_.end() || ParseNumbers(found->second, {&value, 1})) return true;
    return Fail(std::string("the property ") + name + " is not a number.");
  }

  bool SetUpCell() {
    long descent = 0;
    if (!NumberProperty("FONT_ASCENT", box_.height + box_.y, ascent_) ||
        !NumberProperty("FONT_DESCENT", -box_.y, descent)) {
      return false;
    }
    // The glyph count is checked along with the size before any glyph is read.
    if (std::string error = GlyphFontSizeError(box_.width, ascent_ + descent, count_); !error.empty()) {
      Failed(error);
      return false;
    }
    GlyphFont& font = read_.font;
    font.format = GlyphFontFormat::kBdf;
    font.width = static_cast<int>(box_.width);
    font.height = static_cast<int>(ascent_ + descent);
    font.bdf.box_x = static_cast<int>(box_.x);
    // The cell's bottom sits descent rows below the baseline; a rewritten BBX uses this offset.
    font.bdf.box_y = static_cast<int>(-descent);
    std::string registry = properties_.count("CHARSET_REGISTRY") ? properties_["CHARSET_REGISTRY"] : "";
    std::transform(registry.begin(), registry.end(), registry.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    by_unicode_ = registry.starts_with("ISO10646");
    return true;
  }

  bool ReadGlyphs() {
    GlyphFont& font = read_.font;
    // A glyph's text runs from just after the previous glyph (or the CHARS line) through its
    // ENDCHAR, so lines between glyphs go with the following glyph.
    std::size_t glyph_start = at_;
    while (NextLine() && keyword_ != "ENDFONT") {
      if (keyword_ != "STARTCHAR") continue;
      // Checked before the glyph is read, so one glyph too many fails at its STARTCHAR.
      if (font.GlyphCount() == count_) return Fail("there are more glyphs than CHARS says.");
      if (!ReadGlyph()) return false;
      font.bdf.glyph_texts.emplace_back(text_.substr(glyph_start, at_ - glyph_start));
      glyph_start = at_;
    }
    if (keyword_ != "ENDFONT") return Fail("the file ends before ENDFONT.");
    if (font.GlyphCount() != count_) {
      return Fail("CHARS says " + std::to_string(count_) + " glyphs; there are " +
                  std::to_string(font.GlyphCount()) + ".");
    }
    // The tail holds ENDFONT and anything after it.
    font.bdf.tail = std::string(text_.substr(glyph_start));
    // The codes as read, which WriteBdfFont compares with the font's codes to find changed glyphs.
    font.bdf.glyph_codes = font.codes;
    return true;
  }

  bool ReadGlyph() {
    GlyphFont& font = read_.font;
    long encoding = -1;
    Box box = box_;
    while (NextLine() && keyword_ != "BITMAP" && keyword_ != "ENDCHAR") {
      if (keyword_ == "STARTCHAR" || keyword_ == "ENDFONT") return Fail("a glyph has no ENDCHAR.");
      if (keyword_ == "ENCODING" && !ParseEncoding(rest_, encoding)) return Fail("ENCODING takes a number.");
      if (keyword_ == "BBX" && !ParseBox(rest_, box)) {
        return Fail("BBX takes four numbers, width and height not negative.");
      }
    }
    if (keyword_.empty()) return Fail("the file ends inside a glyph.");
    std::vector<std::uint8_t> cell(font.GlyphBytes(), 0);
    if (keyword_ == "BITMAP") {
      if (!ReadRows(box, cell)) return false;
      if (!NextLine() || keyword_ != "ENDCHAR") {
        return Fail("the glyph has more rows than its BBX says, or no ENDCHAR.");
      }
    }
    font.bitmap.insert(font.bitmap.end(), cell.begin(), cell.end());
    // Only a Unicode font's non-negative encoding becomes a code; every other glyph gets empty
    // codes, though its text keeps the original ENCODING line.
    font.codes.push_back(by_unicode_ && encoding >= 0 ? GlyphCodes{{static_cast<char32_t>(encoding)}, {}}
                                                      : GlyphCodes{});
    // The rows as read are kept for WriteBdfFont's comparison.
    font.bdf.glyph_rows.push_back(std::move(cell));
    return true;
  }

  // The box's rows, each pixel put into the cell by its place on the baseline; pixels
  // outside the cell are left out.
  bool ReadRows(const Box& box, std::vector<std::uint8_t>& cell) {
    const GlyphFont& font = read_.font;
    const std::size_t digits = static_cast<std::size_t>((box.width + 7) / 8) * 2;
    for (long row = 0; row < box.height; ++row) {
      if (!NextLine() || keyword_.size() < digits ||
          !std::all_of(keyword_.begin(), keyword_.begin() + digits,
                       [](char c) { return HexDigit(c) >= 0; })) {
        return Fail("a bitmap row has fewer hexadecimal digits than its BBX's width asks for, or is missing.");
      }
      const long cell_row = ascent_ - 1 - (box.y + box.height - 1 - row);
      for (long column = 0; column < box.width; ++column) {
        if (!(HexDigit(keyword_[column / 4]) & 8 >> column % 4)) continue;
        const long cell_column = box.x - box_.x + column;
        // Pixels outside the cell are dropped without being counted.
        if (cell_row >= 0 && cell_row < font.height && cell_column >= 0 && cell_column < font.width) {
          // Column 10 in a 12-pixel-wide cell sets byte 1 of its row with mask 0x80 >> 2, that is
          // 0x20.
          cell[cell_row * font.RowBytes() + cell_column / 8] |= static_cast<std::uint8_t>(0x80 >> cell_column % 8);
        }
      }
    }
    return true;
  }

  std::string_view text_;
  std::size_t at_ = 0, line_start_ = 0;
  long line_number_ = 0;
  std::string_view keyword_, rest_;
  GlyphFontRead read_;
  Box box_;
  std::map<std::string, std::string> properties_;
  long count_ = 0, ascent_ = 0;
  bool by_unicode_ = false;
};

}  // namespace

// The family field of the font's X11 name, the title or else `untitled`: printable ASCII
// without the name's separators.
std::string FamilyName(const std::vector<std::string>& lines, std::string_view untitled) {
  const std::string* title = FindLine(lines, "TITLE");
  // Skips "TITLE=", six characters.
  std::string family = title == nullptr ? "" : title->substr(6);
  if (Trimmed(family).empty()) family = untitled;
  for (char& c : family) {
    // Characters that separate fields of an X11 font name become blanks: "My-Font" becomes "My
    // Font".
    if (c < 0x20 || c > 0x7E || c == '-' || c == '*' || c == '?' || c == ',' || c == '"') c = ' ';
  }
  // A family left with only blanks becomes "Unnamed".
  return Trimmed(family).empty() ? "Unnamed" : family;
}

bool IsBdf(Bytes bytes) {
  constexpr std::string_view kBlanks = " \t\r\n";
  constexpr std::string_view kStart = "STARTFONT";
  std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  // Leading blanks and line ends are skipped; all-blank input leaves an empty view.
  text.remove_prefix(std::min(text.find_first_not_of(kBlanks), text.size()));
  // The word must end there, so "STARTFONTX" is not a BDF file.
  return text.starts_with(kStart) && (text.size() == kStart.size() ||
                                      kBlanks.find(text[kStart.size()]) != std::string_view::npos);
}

ForeignRead ReadBdf(Bytes bytes) {
  return BdfReader(bytes).Read();
}

GlyphFontRead ReadBdfFont(Bytes bytes) { return BdfFontReader(bytes).Read(); }

std::string UntitledName(std::string_view path) {
  // Both slash kinds separate folders, and the name is cut at its first dot: "dir/a.b.bdf" gives
  // "a".
  const auto separator = path.find_last_of("\\/");
  if (separator != std::string_view::npos) path.remove_prefix(separator + 1);
  return std::string(path.substr(0, path.find('.')));
}

std::string WriteBdf(const FontFileParts& font, std::string_view untitled) {
  return WriteBdfFont(GlyphFontOfFontFile(font, GlyphFontFormat::kBdf), untitled);
}

namespace {

// A glyph's rows as BDF writes them: each row's bytes in hexadecimal.
std::string HexRows(const GlyphFont& font, int glyph) {
  std::string out;
  const std::uint8_t* rows = font.Glyph(glyph);
  for (int row = 0; row < font.height; ++row) {
    // Each row is RowBytes bytes, two hex digits apiece, on its own line.
    for (int byte = 0; byte < font.RowBytes(); ++byte) out += Hex(rows[row * font.RowBytes() + byte], 2);
    out += '\n';
  }
  return out;
}

// The glyph's first code point, -1 when it has none: BDF gives a glyph one.
long FirstCode(const GlyphCodes& codes) {
  return codes.singles.empty() ? -1 : static_cast<long>(codes.singles.front());
}

std::string WriteBdfAfresh(const GlyphFont& font, std::string_view untitled) {
  const int width = font.width, height = font.height;
  // A quarter of the height sits below the baseline: height 16 gives descent 4, ascent 12 and the
  // box "8 16 0 -4" for width 8.
  const int descent = height / 4;
  const std::string size = std::to_string(height);
  const std::string box =
      std::to_string(width) + ' ' + size + " 0 " + std::to_string(-descent);
  // Tenths of a pixel: width 8 gives 80.
  const std::string average_width = std::to_string(width * 10);
  std::string out = "STARTFONT 2.1\n";
  for (const std::string& line : font.lines) out += "COMMENT " + ToUtf8(line) + '\n';
  const std::string resolution = std::to_string(kResolution);
  // An X11 font name with Unicode as its registry, whatever codes the glyphs have.
  out += "FONT -misc-" + FamilyName(font.lines, untitled) + "-medium-r-normal--" + size + '-' +
         size + "0-" + resolution + '-' + resolution + "-c-" + average_width + "-iso10646-1\n";
  out += "SIZE " + size + ' ' + resolution + ' ' + resolution + "\nFONTBOUNDINGBOX " + box + '\n';

  std::vector<std::string> properties;
  for (const PropertyKey& mapped : kPropertyKeys) {
    if (const std::string* line = FindLine(font.lines, mapped.key)) {
      properties.push_back(std::string(mapped.property) + ' ' +
                           Quoted(ToUtf8(std::string_view(*line).substr(mapped.key.size() + 1))));
    }
  }
  properties.insert(properties.end(),
                    {"PIXEL_SIZE " + size, "POINT_SIZE " + size + '0', "RESOLUTION_X " + resolution,
                     "RESOLUTION_Y " + resolution, "SPACING \"C\"", "AVERAGE_WIDTH " + average_width,
                     "CHARSET_REGISTRY \"ISO10646\"", "CHARSET_ENCODING \"1\"",
                     "FONT_ASCENT " + std::to_string(height - descent),
                     "FONT_DESCENT " + std::to_string(descent)});
  out += "STARTPROPERTIES " + std::to_string(properties.size()) + '\n';
  for (const std::string& property : properties) out += property + '\n';
  out += "ENDPROPERTIES\nCHARS " + std::to_string(font.GlyphCount()) + '\n';

  // The scalable width in thousandths of the point size, as BDF wants it.
  const int scalable_width = (width * 72000 + height * kResolution / 2) / (height * kResolution);
  for (int glyph = 0; glyph < font.GlyphCount(); ++glyph) {
    const long code = FirstCode(font.codes[glyph]);
    // A glyph with code 0x41 is named uni0041; a glyph without code gets ENCODING -1 and a name
    // such as glyph3.
    const std::string name = code < 0 ? "glyph" + std::to_string(glyph)
                                      : "uni" + Hex(static_cast<unsigned>(code), 4);
    out += "STARTCHAR " + name + "\nENCODING " + std::to_string(code) + "\nSWIDTH " +
           std::to_string(scalable_width) + " 0\nDWIDTH " + std::to_string(width) + " 0\nBBX " +
           box + "\nBITMAP\n" + HexRows(font, glyph) + "ENDCHAR\n";
  }
  return out + "ENDFONT\n";
}

// A changed glyph: its own lines but ENCODING, BBX and the bitmap, which are written anew
// for the whole cell.
std::string RewrittenGlyph(const GlyphFont& font, int glyph) {
  const BdfFileLayout& bdf = font.bdf;
  const std::string box = std::to_string(font.width) + ' ' + std::to_string(font.height) + ' ' +
                          std::to_string(bdf.box_x) + ' ' + std::to_string(bdf.box_y);
  const std::string encoding = "ENCODING " + std::to_string(FirstCode(font.codes[glyph])) + '\n';
  // A glyph beyond those read from the file has no text of its own and gets a minimal one.
  if (static_cast<std::size_t>(glyph) >= bdf.glyph_texts.size()) {
    return "STARTCHAR glyph" + std::to_string(glyph) + '\n' + encoding + "DWIDTH " +
           std::to_string(font.width) + " 0\nBBX " + box + "\nBITMAP\n" + HexRows(font, glyph) +
           "ENDCHAR\n";
  }
  std::string out;
  std::string_view text = bdf.glyph_texts[glyph];
  while (!text.empty()) {
    // The line runs through its newline, or to the end of the text when there is none.
    const std::size_t end = std::min(text.find('\n'), text.size() - 1) + 1;
    const std::string_view line = text.substr(0, end);
    text.remove_prefix(end);
    const std::string_view content = Trimmed(line.substr(0, line.find('\n')));
    const std::string_view keyword = content.substr(0, content.find_first_of(" \t"));
    // A glyph whose text had no ENCODING or BBX line gets none here; other lines such as SWIDTH
    // and DWIDTH are copied as they were.
    if (keyword == "ENCODING") {
      out += encoding;
    } else if (keyword == "BBX") {
      out += "BBX " + box + '\n';
    } else if (keyword == "BITMAP" || keyword == "ENDCHAR") {
      // Everything from the old BITMAP on is dropped and written anew below.
      break;
    } else {
      out += line;
    }
  }
  return out + "BITMAP\n" + HexRows(font, glyph) + "ENDCHAR\n";
}

}  // namespace

std::string WriteBdfFont(const GlyphFont& font, std::string_view untitled) {
  const BdfFileLayout& bdf = font.bdf;
  // A font not read from BDF, or without a kept head, cannot be written back around its old text.
  if (font.format != GlyphFontFormat::kBdf || bdf.head.empty()) {
    return WriteBdfAfresh(font, untitled);
  }
  std::string out = bdf.head;
  // The kept CHARS line is reused only when the glyph count is the same as when read.
  out += static_cast<std::size_t>(font.GlyphCount()) == bdf.glyph_texts.size()
             ? bdf.chars_line
             : "CHARS " + std::to_string(font.GlyphCount()) + '\n';
  for (int glyph = 0; glyph < font.GlyphCount(); ++glyph) {
    const auto at = static_cast<std::size_t>(glyph);
    // Compared position by position with the glyphs as read: a glyph is copied verbatim only when
    // its codes and rows both match.
    const bool unchanged = at < bdf.glyph_texts.size() && font.codes[glyph] == bdf.glyph_codes[at] &&
                           std::equal(bdf.glyph_rows[at].begin(), bdf.glyph_rows[at].end(),
                                      font.Glyph(glyph));
    out += unchanged ? bdf.glyph_texts[at] : RewrittenGlyph(font, glyph);
  }
  return out + bdf.tail;
}

std::string BdfLeftOutCodes(const GlyphFont& font) {
  int glyphs = 0;
  for (const GlyphCodes& codes : font.codes) {
    // A glyph counts when it has more than one single code point or any sequence, as BDF keeps
    // only the first.
    glyphs += codes.singles.size() > 1 || !codes.sequences.empty();
  }
  // An empty string means nothing is left out.
  if (glyphs == 0) return {};
  return "BDF gives each glyph one code point: the further code points and sequences of " +
         std::to_string(glyphs) + " glyphs are left out";
}

}  // namespace velkore::fonts
