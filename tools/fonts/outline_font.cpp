/*
 * Turns an outline font into a GlyphFont of a fixed cell through FreeType, one glyph for each
 * character of a coverage list. NamedCoverage and ParseCoverage build that list. RenderOutlineFont
 * checks the cell size, opens the face through Face, and lets FittingSize leave the face at the
 * largest size that fits. It then sets one baseline from that size's ascent and descent and draws
 * each glyph from a monochrome rendering. Glyph i of the font is always character i of the list,
 * and characters the font lacks stay blank and are listed in missing.
 */
#include "outline_font.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <set>

#include "cp437.h"

namespace velkore::fonts {
namespace {

// What Latin-9 adds to Latin-1, which the console's Lat15 fonts carry.
constexpr char32_t kLatin9Additions[] = {0x0152, 0x0153, 0x0160, 0x0161, 0x0178, 0x017D, 0x017E, 0x20AC};

void AddRange(std::vector<char32_t>& codes, char32_t first, char32_t last) {
  for (char32_t c = first; c <= last; ++c) codes.push_back(c);
}

// Each character once, where it first came.
void KeepFirst(std::vector<char32_t>& codes) {
  std::set<char32_t> seen;
  // set::insert reports false for a character already seen, so later copies go: {A, B, A} becomes
  // {A, B}.
  std::erase_if(codes, [&seen](char32_t c) { return !seen.insert(c).second; });
}

// FreeType's library and face, released together.
class Face {
 public:
  // A failed step leaves its pointer null, so Get returns null and the destructor frees only what
  // was made. FreeType's memory face reads from bytes, which must stay alive while the face is
  // used.
  explicit Face(Bytes bytes) {
    if (FT_Init_FreeType(&library_) != 0) {
      library_ = nullptr;
      return;
    }
    if (FT_New_Memory_Face(library_, bytes.data(), static_cast<FT_Long>(bytes.size()), 0, &face_) != 0) {
      face_ = nullptr;
    }
  }
  // The face is freed before the library it belongs to.
  ~Face() {
    if (face_ != nullptr) FT_Done_Face(face_);
    if (library_ != nullptr) FT_Done_FreeType(library_);
  }
  Face(const Face&) = delete;
  Face& operator=(const Face&) = delete;
  FT_Face Get() const { return face_; }

 private:
  FT_Library library_ = nullptr;
  FT_Face face_ = nullptr;
};

// Rows above and below the baseline at the face's current size, rounded out.
int AscentRows(FT_Face face) { return static_cast<int>((face->size->metrics.ascender + 63) / 64); }
// Metrics are 26.6 fixed point: adding 63 before dividing by 64 rounds up, and the descender is
// negative, so a descender of -200 gives (200 + 63) / 64 = 4 rows.
int DescentRows(FT_Face face) { return static_cast<int>((-face->size->metrics.descender + 63) / 64); }

// The largest pixel size at which the font's ascent and descent fit `height` rows (and a
// monospaced font's advance `width` pixels); 0 when none does.
int FittingSize(FT_Face face, int width, int height) {
  // Counts down from height, so the first size that passes is the largest. It returns with the
  // face still set to that size, which the later ascent and descent reads rely on. Sizes FreeType
  // refuses are skipped.
  for (int size = height; size > 0; --size) {
    if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(size)) != 0) continue;
    const bool rows_fit = AscentRows(face) + DescentRows(face) <= height;
    const bool width_fits =
        !FT_IS_FIXED_WIDTH(face) || (face->size->metrics.max_advance + 63) / 64 <= width;
    if (rows_fit && width_fits) return size;
  }
  return 0;
}

// Draws the rendered glyph into glyph `glyph` of the font, on the baseline row and centred
// on its advance, cut at the cell.
void DrawGlyph(FT_GlyphSlot slot, GlyphFont& font, int glyph, int baseline) {
  const FT_Bitmap& bitmap = slot->bitmap;
  // Rounded to the nearest pixel: an advance of 512 gives 8, so in an 8-wide cell origin_x is 0,
  // and an advance of 6 pixels gives 1.
  const int advance = static_cast<int>((slot->advance.x + 32) / 64);
  const int origin_x = (font.width - advance) / 2;
  for (unsigned row = 0; row < bitmap.rows; ++row) {
    // bitmap_top is how many rows the bitmap's top lies above the baseline.
    const int y = baseline - slot->bitmap_top + static_cast<int>(row);
    if (y < 0 || y >= font.height) continue;
    for (unsigned column = 0; column < bitmap.width; ++column) {
      const int x = origin_x + slot->bitmap_left + static_cast<int>(column);
      if (x < 0 || x >= font.width) continue;
      // A mono bitmap holds one bit a pixel, high bit first, pitch bytes a row: column 10 is byte
      // 1 of its row under mask 0x80 >> 2.
      const std::uint8_t byte = bitmap.buffer[static_cast<int>(row) * bitmap.pitch + column / 8];
      if ((byte & (0x80 >> column % 8)) != 0) font.TogglePixel(glyph, x, y);
    }
  }
}

}  // namespace

// Replaces any earlier contents of codes, also when the name is unknown.
bool NamedCoverage(std::string_view name, std::vector<char32_t>& codes) {
  codes.clear();
  const auto cp437 = [&codes] {
    for (const char32_t c : machine::kCp437ToUnicode) codes.push_back(c);
    codes.front() = 0;  // 00h draws nothing
  };
  if (name == "cp437") {
    cp437();
  } else if (name == "latin1") {
    AddRange(codes, 0x20, 0x7E);
    AddRange(codes, 0xA0, 0xFF);
  } else if (name == "linux") {
    cp437();
    AddRange(codes, 0xA0, 0xFF);
    codes.insert(codes.end(), std::begin(kLatin9Additions), std::end(kLatin9Additions));
    // Code page 437 already holds many Latin-1 characters, so their later copies drop out, and its
    // 256 keep their code order at the front.
    KeepFirst(codes);
  } else {
    return false;
  }
  return true;
}

// On an error, codes holds the characters of the lines before the bad one.
std::string ParseCoverage(std::string_view text, std::vector<char32_t>& codes) {
  codes.clear();
  for (auto [number, line] : NumberedLines(text)) {
    line = Trimmed(line.substr(0, line.find('#')));
    if (line.empty()) continue;
    const auto dash = line.find('-');
    char32_t first = 0, last = 0;
    // A single code point is parsed into both ends, so it becomes a range of one.
    const bool parsed = dash == std::string_view::npos
                            ? ParseCodePoint(line, first) && ParseCodePoint(line, last)
                            : ParseCodePoint(Trimmed(line.substr(0, dash)), first) &&
                                  ParseCodePoint(Trimmed(line.substr(dash + 1)), last);
    if (!parsed || last < first) {
      return "Line " + std::to_string(number) +
             " of the character list is no code point (U+0041) or range (U+0020-U+007E).";
    }
    // U+0000-U+FFFF (65536 characters) passes, while U+0000-U+10000 is refused.
    if (last - first >= 0x10000) {
      return "Line " + std::to_string(number) + " of the character list is a range of more than 65536.";
    }
    AddRange(codes, first, last);
    // Stops reading after more than 0x110000 entries, bounding memory; duplicates are removed
    // afterwards.
    if (codes.size() > 0x110000) break;
  }
  KeepFirst(codes);
  if (codes.empty()) return "The character list names no characters.";
  return {};
}

OutlineRender RenderOutlineFont(Bytes bytes, int width, int height,
                                const std::vector<char32_t>& codes) {
  OutlineRender render;
  // The cell size and glyph count are checked before FreeType is touched.
  if (std::string error = GlyphFontSizeError(width, height, static_cast<long>(codes.size()));
      !error.empty()) {
    render.error = std::move(error);
    return render;
  }
  Face face(bytes);
  if (face.Get() == nullptr) {
    render.error = "FreeType reads no font in the file.";
    return render;
  }
  if (!FT_IS_SCALABLE(face.Get())) {
    render.error = "The font has no outlines to render.";
    return render;
  }
  // Besides testing the fit, this leaves the face at the size that the metrics read next come
  // from.
  if (FittingSize(face.Get(), width, height) == 0) {
    render.error = "The font does not fit a cell of " + std::to_string(width) + "x" +
                   std::to_string(height) + " at any size.";
    return render;
  }
  const int ascent = AscentRows(face.Get()), descent = DescentRows(face.Get());
  // The rows the font leaves free are shared above and below it.
  const int baseline = (height - ascent - descent) / 2 + ascent;
  GlyphFont& font = render.font;
  font.width = width;
  font.height = height;
  // Zeroed, so characters that are skipped stay blank.
  font.bitmap.assign(codes.size() * font.GlyphBytes(), 0);
  for (std::size_t i = 0; i < codes.size(); ++i) {
    const char32_t c = codes[i];
    // Every character gets its entry, even when skipped, so entry i stays glyph i.
    font.codes.push_back({{c}, {}});
    if (c == 0) continue;
    const FT_UInt index = FT_Get_Char_Index(face.Get(), c);
    // Glyph index 0 means the font has no glyph. TARGET_MONO with RENDER gives the one-bit bitmap
    // DrawGlyph reads.
    if (index == 0 || FT_Load_Glyph(face.Get(), index, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO) != 0) {
      render.missing.push_back(c);
      continue;
    }
    DrawGlyph(face.Get()->glyph, font, static_cast<int>(i), baseline);
  }
  return render;
}

}  // namespace velkore::fonts
