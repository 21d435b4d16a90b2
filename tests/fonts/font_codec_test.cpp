// The font file's codec: the checks of each part as the tools and the font object ask for
// them, the steps a reader of a file is led through, and the bytes built from the parts.
#include "font_codec.h"

#include <gtest/gtest.h>

#include <span>
#include <string>
#include <vector>

#include "font_fixtures.h"

namespace suite_test {
namespace {

using velkore::fonts::EncodeFontFile;
using velkore::fonts::FontFileBytes;
using velkore::fonts::FontFileError;
using velkore::fonts::FontFileParser;
using velkore::fonts::FontFileRules;
using velkore::fonts::ParseFontFile;

// What the tools take, and what the font object takes.
constexpr FontFileRules kToolRules = {.min_height = 1, .max_height = 32, .whole_bitmap = true};
// The object takes any height from 0 to 255 and whatever bitmap bytes follow. The tools take 1 to
// 32 rows and need all 256 glyphs whole.
constexpr FontFileRules kObjectRules = {.min_height = 0, .max_height = 255, .whole_bitmap = false};

std::span<const std::uint8_t> Bytes(const std::string& text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

std::string Text(std::span<const std::uint8_t> bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// Joins the encoded parts in file order; a refused metadata part adds nothing.
std::string Joined(const FontFileBytes& bytes) {
  return Text(bytes.magic) + (bytes.metadata ? Text(*bytes.metadata) : "") +
         Text(bytes.dimensions) + Text(bytes.bitmap);
}

const std::vector<std::string> kLines = {"TITLE=Test", "AUTHOR=Someone"};

TEST(FontCodec, ReadsEachPartOrTellsThePartItFailedIn) {
  struct Case {
    const char* name;
    std::string file;
    FontFileRules rules;
    FontFileError error;
    std::vector<std::string> lines;  // what was read, before a failure too
    int width, height;
    std::string bitmap;
  };
  const std::string raw16 = RawFont(16);
  const std::string font = FontFile(kLines, 8, 16, raw16);
  const std::vector<Case> cases = {
      {"whole file, what follows left alone", font + "tail", kToolRules, FontFileError::None,
       kLines, 8, 16, raw16},
      {"empty file", "", kToolRules, FontFileError::Header, {}, 0, 0, ""},
      {"cut magic", font.substr(0, 5), kToolRules, FontFileError::Header, {}, 0, 0, ""},
      {"wrong magic", "VELK-FONT!" + font.substr(10), kToolRules, FontFileError::Format, {}, 0, 0,
       ""},
      {"magic alone", font.substr(0, 10), kToolRules, FontFileError::Metadata, {}, 0, 0, ""},
      {"cut inside the second line", font.substr(0, 10 + 11 + 3), kToolRules,
       FontFileError::Metadata, {"TITLE=Test"}, 0, 0, ""},
      {"cut inside the dimensions", FontFile({}, 8, 8, "").substr(0, 12), kToolRules,
       FontFileError::Header, {}, 0, 0, ""},
      {"width 9", FontFile(kLines, 9, 16, raw16), kToolRules, FontFileError::Width, kLines, 9, 16,
       ""},
      {"width told before height", FontFile({}, 9, 0, ""), kToolRules, FontFileError::Width, {}, 9,
       0, ""},
      {"height 0", FontFile({}, 8, 0, ""), kToolRules, FontFileError::Height, {}, 8, 0, ""},
      {"height 33", FontFile({}, 8, 33, RawFont(33)), kToolRules, FontFileError::Height, {}, 8, 33,
       ""},
      {"bitmap a byte short", font.substr(0, font.size() - 1), kToolRules, FontFileError::Data,
       kLines, 8, 16, ""},
      {"object: cut bitmap is all there is", FontFile({}, 8, 16, raw16.substr(0, 100)),
       kObjectRules, FontFileError::None, {}, 8, 16, raw16.substr(0, 100)},
      {"object: bytes behind the glyphs are bitmap", font + "tail", kObjectRules,
       FontFileError::None, kLines, 8, 16, raw16 + "tail"},
      {"object: height 0", FontFile({}, 8, 0, ""), kObjectRules, FontFileError::None, {}, 8, 0, ""},
      {"object: height 40", FontFile({}, 8, 40, "x"), kObjectRules, FontFileError::None, {}, 8, 40,
       "x"},
      {"object: width 9", FontFile({}, 9, 8, RawFont(8)), kObjectRules, FontFileError::Width, {},
       9, 8, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto read = ParseFontFile(Bytes(c.file), c.rules);
    EXPECT_EQ(read.error, c.error);
    // Lines read before a failure are compared too, so a reader that drops them on error fails
    // here.
    EXPECT_EQ(read.parts.lines, c.lines);
    EXPECT_EQ(read.parts.header.width, c.width);
    EXPECT_EQ(read.parts.header.height, c.height);
    EXPECT_EQ(Text(read.parts.bitmap), c.bitmap);
  }
}

// A reader of a file takes exactly what each step wants: the magic, each line's length
// and text, the dimensions, and the bitmap only when it is to be whole.
TEST(FontCodec, ParserWantsEachStepsBytesAndNothingBehindTheFont) {
  // RawFont(2) supplies the 512 bytes of 256 two-row glyphs; "tail" must never be asked for.
  const std::string file = FontFile({"AB", "C"}, 8, 2, RawFont(2)) + "tail";
  struct Case {
    FontFileRules rules;
    std::vector<std::size_t> steps;
  };
  // For the tools the steps are: magic 10, length 1 and AB 2, length 1 and C 1, end mark 1,
  // dimensions 2, bitmap 512. The object stops after the dimensions, since it takes whatever
  // bitmap follows.
  const Case cases[] = {
      {kToolRules, {10, 1, 2, 1, 1, 1, 2, 512}},
      {kObjectRules, {10, 1, 2, 1, 1, 1, 2}},
  };
  for (const Case& c : cases) {
    FontFileParser parser(c.rules);
    std::vector<std::size_t> steps;
    std::span<const std::uint8_t> rest = Bytes(file);
    // A Wanted() of 0 ends the read; each pass feeds exactly the count asked for.
    while (parser.Wanted() > 0) {
      steps.push_back(parser.Wanted());
      parser.Take(rest.first(parser.Wanted()));
      // Advance by the recorded step, because after Take, Wanted() already names the next step.
      rest = rest.subspan(steps.back());
    }
    EXPECT_EQ(steps, c.steps);
    EXPECT_EQ(parser.Error(), FontFileError::None);
    EXPECT_EQ(parser.Parts().lines, (std::vector<std::string>{"AB", "C"}));
  }
}

TEST(FontCodec, BuildsTheBytesItReads) {
  const std::string raw = RawFont(14);
  const FontFileBytes bytes = EncodeFontFile(kLines, {8, 14}, Bytes(raw));
  // The encoded parts, joined, match the fixture byte for byte.
  EXPECT_EQ(Joined(bytes), FontFile(kLines, 8, 14, raw));
  const auto read = ParseFontFile(Bytes(Joined(bytes)), kToolRules);
  EXPECT_EQ(read.error, FontFileError::None);
  EXPECT_EQ(read.parts.lines, kLines);
  EXPECT_EQ(Text(read.parts.bitmap), raw);

  // With no lines and no bitmap, the parts still give the magic, the end mark and the dimensions.
  EXPECT_EQ(Joined(EncodeFontFile({}, {8, 1}, {})), FontFile({}, 8, 1, ""));
}

// A line the file cannot hold leaves the metadata out; the other parts are still built.
TEST(FontCodec, MetadataLineThatCannotBeStoredIsRefused) {
  const std::vector<std::vector<std::string>> refused = {
      {""}, {"TITLE=X", ""}, {std::string(256, 'L')}};
  for (const auto& lines : refused) {
    const FontFileBytes bytes = EncodeFontFile(lines, {8, 8}, {});
    EXPECT_FALSE(bytes.metadata.has_value()) << lines.back().size();
    // The dimensions part is still built as width 8 and height 8.
    EXPECT_EQ(Text(bytes.dimensions), "\x08\x08");
  }
  const std::vector<std::string> longest_line = {std::string(255, 'L')};
  const FontFileBytes longest = EncodeFontFile(longest_line, {8, 8}, {});
  ASSERT_TRUE(longest.metadata.has_value());
  // 257 bytes: the length byte, 255 bytes of text and the end mark.
  EXPECT_EQ(longest.metadata->size(), 257u);
}

}  // namespace
}  // namespace suite_test
