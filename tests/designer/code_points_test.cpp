// A glyph's code points as the code-point dialog shows and reads them.
#include "code_points.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using velkore::fonts::GlyphCodes;

// Singles come before sequences; each code point is written as U+ with at least four hex digits
// (0x1F600 gives U+1F600), and the members of a sequence are joined by '+'.
TEST(CodePoints, TextShowsSinglesThenSequencesAndReadsBackTheSame) {
  const GlyphCodes codes{{U'A', 0x0410, 0x1F600}, {{U'A', 0x030A}, {U'a', 0x0301, 0x0323}}};
  const std::string text = velkore::CodePointsText(codes);
  EXPECT_EQ(text, "U+0041 U+0410 U+1F600 U+0041+U+030A U+0061+U+0301+U+0323");
  GlyphCodes read;
  std::string error;
  ASSERT_TRUE(velkore::ParseCodePoints(text, read, error)) << error;
  EXPECT_EQ(read, codes);
}

TEST(CodePoints, TypedTextIsReadOrRefusedNamingThePart) {
  struct Case {
    const char* text;
    bool ok;
    GlyphCodes codes;
  };
  // Accepted: lower-case u+, commas, bare hex, and repeats, which collapse ("41 41 0041" gives one
  // A). Refused: values past 10FFFF, the surrogate D800, empty parts around '+', non-hex text, and
  // seven digits.
  const Case cases[] = {
      {"", true, {}},
      {"  u+41,  U+00c5 ", true, {{U'A', 0xC5}, {}}},
      {"41 41 0041", true, {{U'A'}, {}}},
      {"41+30A U+41+U+030A", true, {{}, {{U'A', 0x030A}}}},
      {"U+10FFFF", true, {{0x10FFFF}, {}}},
      {"U+110000", false, {}},
      {"U+D800", false, {}},
      {"U+", false, {}},
      {"U+41+", false, {}},
      {"U+41++42", false, {}},
      {"hello", false, {}},
      {"U+1234567", false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Starting from Z shows whether a refused text leaves the result as it was; an accepted one
    // replaces it whole, so "" gives an empty set.
    GlyphCodes read{{U'Z'}, {}};
    std::string error;
    EXPECT_EQ(velkore::ParseCodePoints(c.text, read, error), c.ok);
    if (c.ok) {
      EXPECT_EQ(read, c.codes);
    } else {
      // The error message quotes the part it refused.
      EXPECT_NE(error.find('"'), std::string::npos) << error;
      EXPECT_EQ(read, (GlyphCodes{{U'Z'}, {}})) << "a refused text changes nothing";
    }
  }
}

}  // namespace
