// The PNG sheet's picture: every glyph where the grid puts it, with and without labels.
#include "font_sheet.h"

#include <gtest/gtest.h>

namespace velkore::fonts {
namespace {

// Pattern bytes i * 37 + i / 5 cut to eight bits, so neighbouring rows and glyphs differ and a
// misplaced glyph shows; height 16 gives 4096 bytes.
FontFileParts PatternFont(int height) {
  FontFileParts font;
  font.header = {8, height};
  for (int i = 0; i < 256 * height; ++i)
    font.bitmap.push_back(static_cast<std::uint8_t>(i * 37 + i / 5));
  return font;
}

bool IsInk(const machine::Picture& picture, int x, int y) {
  const std::uint8_t* pixel =
      picture.rgb.data() + (static_cast<std::size_t>(y) * picture.width + x) * 3;
  // Sheet pixels are RGB triples, and a glyph pixel must be pure black or pure white; black counts
  // as ink.
  EXPECT_TRUE((pixel[0] == 0 || pixel[0] == 255) && pixel[0] == pixel[1] && pixel[1] == pixel[2])
      << "a glyph pixel is black or white, at " << x << "," << y;
  return pixel[0] == 0;
}

// Each glyph's pixels at (left + column, top + row) of its cell, cells `pitch_x` and
// `pitch_y` apart from the grid's corner.
void ExpectGlyphs(const machine::Picture& picture, const FontFileParts& font, int left, int top,
                  int pitch_x, int pitch_y) {
  const int height = font.header.height;
  for (int code = 0; code < 256; ++code) {
    for (int row = 0; row < height; ++row) {
      for (int column = 0; column < 8; ++column) {
        // `>>` binds tighter than `&`, so column 0 tests bit 0x80 and column 7 tests 0x01: the
        // leftmost pixel is the top bit.
        const bool set = font.bitmap[code * height + row] & 0x80 >> column;
        ASSERT_EQ(
            IsInk(picture, left + code % 16 * pitch_x + column, top + code / 16 * pitch_y + row),
            set)
            << "glyph " << code << " row " << row << " column " << column;
      }
    }
  }
}

TEST(FontSheetTest, PlainSheetIsTheGlyphsSideBySide) {
  for (const int height : {1, 8, 16, 32}) {
    const FontFileParts font = PatternFont(height);
    const machine::Picture picture = FontSheet(font, false);
    // 16 glyphs of 8 pixels side by side.
    ASSERT_EQ(picture.width, 128);
    ASSERT_EQ(picture.height, 16 * height);
    ExpectGlyphs(picture, font, 0, 0, 8, height);
  }
}

TEST(FontSheetTest, LabelledSheetFramesEachCellBelowTheCodes) {
  for (const int height : {6, 16}) {
    const FontFileParts font = PatternFont(height);
    const machine::Picture picture = FontSheet(font, true);
    // Labelled cells add one pixel for the frame and are at least 8 rows high: height 6 gives a
    // pitch of 9, height 16 gives 17.
    const int pitch_y = std::max(height, 8) + 1;
    // 20 pixels of labels, 16 cells of 9 and one closing frame line: 165, the labelled width the
    // refusal message names.
    ASSERT_EQ(picture.width, 20 + 16 * 9 + 1);
    ASSERT_EQ(picture.height, 12 + 16 * pitch_y + 1);
    // Each glyph starts one pixel inside its frame, whose corner for code 0 is at (20, 12).
    ExpectGlyphs(picture, font, 21, 13, 9, pitch_y);
    const std::uint8_t* corner = picture.rgb.data() + (12 * picture.width + 20) * 3;
    EXPECT_EQ(corner[0], 192) << "the frame's top left corner is grey";
  }
}

std::span<const std::uint8_t> AsBytes(const std::string& bytes) {
  return {reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()};
}

TEST(FontSheetTest, EverySheetReadsBackAsItsFont) {
  for (const bool labels : {false, true}) {
    for (const int height : {1, 7, 8, 9, 16, 32}) {
      // Labelled sheets shorter than 8 rows are left out because they read back as 8 rows, which
      // the next test covers.
      if (labels && height < 8) continue;
      const FontFileParts font = PatternFont(height);
      const ForeignRead read = ReadFontSheet(AsBytes(machine::EncodePng(FontSheet(font, labels))));
      ASSERT_TRUE(read.Succeeded()) << read.error;
      EXPECT_EQ(read.font.header.height, height) << labels;
      EXPECT_EQ(read.font.bitmap, font.bitmap) << labels << " " << height;
      EXPECT_TRUE(read.notices.empty());
    }
  }
}

TEST(FontSheetTest, LabelledSheetOfAShortFontReadsAsEightRows) {
  const FontFileParts font = PatternFont(6);
  const ForeignRead read = ReadFontSheet(AsBytes(machine::EncodePng(FontSheet(font, true))));
  ASSERT_TRUE(read.Succeeded()) << read.error;
  ASSERT_EQ(read.font.header.height, 8);
  for (int code = 0; code < 256; ++code) {
    EXPECT_TRUE(std::equal(font.bitmap.begin() + code * 6, font.bitmap.begin() + code * 6 + 6,
                           read.font.bitmap.begin() + code * 8));
    // The two rows added below each 6-row glyph read back as empty.
    EXPECT_EQ(read.font.bitmap[code * 8 + 6] | read.font.bitmap[code * 8 + 7], 0);
  }
}

TEST(FontSheetTest, InkIsWhatIsDarkerThanMidGrey) {
  // An all-white 128x16 picture reads as a plain sheet of height 1, one row per glyph.
  machine::Picture picture{128, 16, std::vector<std::uint8_t>(128 * 16 * 3, 255)};
  const auto paint = [&picture](int x, std::uint8_t grey) {
    std::fill_n(picture.rgb.begin() + x * 3, 3, grey);
  };
  paint(0, 127);  // glyph 0, row 0: its leftmost pixel is ink
  paint(1, 128);  // and the next is not
  paint(8, 0);    // glyph 1's leftmost pixel
  const ForeignRead read = ReadFontSheet(AsBytes(machine::EncodePng(picture)));
  ASSERT_TRUE(read.Succeeded()) << read.error;
  EXPECT_EQ(read.font.header.height, 1);
  // Grey 127 counts as ink and 128 does not, so glyph 0's first row has only its top bit set, and
  // so does glyph 1's from the black pixel at x 8.
  EXPECT_EQ(read.font.bitmap[0], 0x80);
  EXPECT_EQ(read.font.bitmap[1], 0x80);
  EXPECT_EQ(read.font.bitmap[2], 0x00);
}

TEST(FontSheetTest, OtherPicturesAndBrokenFilesAreRefused) {
  const std::string sheet = machine::EncodePng(FontSheet(PatternFont(16), false));
  const std::string wrong_size =
      machine::EncodePng({129, 16, std::vector<std::uint8_t>(129 * 16 * 3)});
  // A width that is neither 128 nor 165 is refused, with the picture's size in the message.
  EXPECT_EQ(ReadFontSheet(AsBytes(wrong_size)).error,
            "A 129x16 picture is no font sheet: a sheet is 128 pixels wide and 16 glyphs high, or "
            "165 wide with labels.");
  // 528 rows are 33 per glyph, one more than the tallest sheet in these tests, and are refused
  // with the same message.
  EXPECT_EQ(ReadFontSheet(AsBytes(machine::EncodePng(
                              {128, 16 * 33, std::vector<std::uint8_t>(128 * 16 * 33 * 3)})))
                .error.substr(0, 30),
            "A 128x528 picture is no font s");
  // Bytes that are not a PNG fail while decoding, and the decoder's reason follows a fixed prefix.
  EXPECT_EQ(ReadFontSheet(AsBytes("VELK-FONT")).error,
            "The picture cannot be read: Not a PNG file.");
  // A sheet cut in half fails while decoding and leaves no partial bitmap behind.
  const ForeignRead cut = ReadFontSheet(AsBytes(sheet.substr(0, sheet.size() / 2)));
  EXPECT_TRUE(cut.error.starts_with("The picture cannot be read: ")) << cut.error;
  EXPECT_TRUE(cut.font.bitmap.empty());
}

}  // namespace
}  // namespace velkore::fonts
