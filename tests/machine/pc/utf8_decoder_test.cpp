// The first character of bytes that may stop anywhere: whole, cut short, or never UTF-8.
#include "utf8_decoder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>

#include "cp437.h"

namespace {

using velkore::machine::DecodeUtf8Prefix;
using velkore::machine::Utf8Status;
using velkore::machine::Utf8Step;

constexpr Utf8Status kComplete = Utf8Status::kComplete;
constexpr Utf8Status kIncomplete = Utf8Status::kIncomplete;
constexpr Utf8Status kInvalid = Utf8Status::kInvalid;

struct DecodeCase {
  const char* name;
  std::string bytes;
  Utf8Status status;
  std::size_t length;
  char32_t code_point;
};

void PrintTo(const DecodeCase& c, std::ostream* os) {
  *os << c.name;
}

class Utf8Decoder : public testing::TestWithParam<DecodeCase> {};

TEST_P(Utf8Decoder, ReadsTheFirstCharacter) {
  const DecodeCase& c = GetParam();
  const Utf8Step step = DecodeUtf8Prefix(c.bytes);
  EXPECT_EQ(step.status, c.status);
  EXPECT_EQ(step.length, c.length);
  EXPECT_EQ(step.code_point, c.code_point);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Utf8Decoder,
    testing::Values(
        // Whole characters, at the edges of each length; only the first is read.
        DecodeCase{"Ascii", "Ab", kComplete, 1, U'A'},
        DecodeCase{"Nul", std::string(1, '\0'), kComplete, 1, 0},
        DecodeCase{"Delete", "\x7F", kComplete, 1, 0x7F},
        DecodeCase{"TwoBytesLowest", "\xC2\x80", kComplete, 2, 0x80},
        DecodeCase{"TwoBytes", "\xC3\xA9x", kComplete, 2, 0xE9},
        DecodeCase{"TwoBytesHighest", "\xDF\xBF", kComplete, 2, 0x7FF},
        DecodeCase{"ThreeBytesLowest", "\xE0\xA0\x80", kComplete, 3, 0x800},
        DecodeCase{"ThreeBytes", "\xE2\x96\x91\xE2", kComplete, 3, 0x2591},
        DecodeCase{"BelowTheSurrogates", "\xED\x9F\xBF", kComplete, 3, 0xD7FF},
        DecodeCase{"AboveTheSurrogates", "\xEE\x80\x80", kComplete, 3, 0xE000},
        DecodeCase{"ThreeBytesHighest", "\xEF\xBF\xBF", kComplete, 3, 0xFFFF},
        DecodeCase{"FourBytesLowest", "\xF0\x90\x80\x80", kComplete, 4, 0x10000},
        DecodeCase{"FourBytes", "\xF0\x9F\x98\x80", kComplete, 4, 0x1F600},
        DecodeCase{"FourBytesHighest", "\xF4\x8F\xBF\xBF", kComplete, 4, 0x10FFFF},
        // Cut short at each length: what there is could still become a character.
        DecodeCase{"Nothing", "", kIncomplete, 0, 0},
        DecodeCase{"TwoBytesCutAfterOne", "\xC3", kIncomplete, 1, 0},
        DecodeCase{"ThreeBytesCutAfterOne", "\xE2", kIncomplete, 1, 0},
        DecodeCase{"ThreeBytesCutAfterTwo", "\xE2\x96", kIncomplete, 2, 0},
        DecodeCase{"LowestThreeBytesCut", "\xE0\xA0", kIncomplete, 2, 0},
        DecodeCase{"BelowTheSurrogatesCut", "\xED\x9F", kIncomplete, 2, 0},
        DecodeCase{"FourBytesCutAfterOne", "\xF0", kIncomplete, 1, 0},
        DecodeCase{"FourBytesCutAfterTwo", "\xF0\x9F", kIncomplete, 2, 0},
        DecodeCase{"FourBytesCutAfterThree", "\xF0\x9F\x98", kIncomplete, 3, 0},
        DecodeCase{"HighestCutAfterThree", "\xF4\x8F\xBF", kIncomplete, 3, 0},
        // Overlong forms: refused at the byte that shows them, cut short or not.
        DecodeCase{"OverlongSlashInTwo", "\xC0\xAF", kInvalid, 1, 0},
        DecodeCase{"OverlongLeadAlone", "\xC1", kInvalid, 1, 0},
        DecodeCase{"OverlongInThree", "\xE0\x80\xAF", kInvalid, 1, 0},
        DecodeCase{"OverlongHighestInThree", "\xE0\x9F\xBF", kInvalid, 1, 0},
        DecodeCase{"OverlongInThreeCut", "\xE0\x80", kInvalid, 1, 0},
        DecodeCase{"OverlongInFour", "\xF0\x80\x80\xAF", kInvalid, 1, 0},
        DecodeCase{"OverlongHighestInFour", "\xF0\x8F\xBF\xBF", kInvalid, 1, 0},
        // Surrogates.
        DecodeCase{"LowestSurrogate", "\xED\xA0\x80", kInvalid, 1, 0},
        DecodeCase{"HighestSurrogate", "\xED\xBF\xBF", kInvalid, 1, 0},
        DecodeCase{"SurrogateCut", "\xED\xA0", kInvalid, 1, 0},
        // Above 10FFFFh.
        DecodeCase{"JustAboveTheHighest", "\xF4\x90\x80\x80", kInvalid, 1, 0},
        DecodeCase{"AboveTheHighestCut", "\xF4\x90", kInvalid, 1, 0},
        DecodeCase{"LeadAboveTheHighest", "\xF5\x80\x80\x80", kInvalid, 1, 0},
        DecodeCase{"FiveByteLead", "\xF8\x88\x80\x80\x80", kInvalid, 1, 0},
        DecodeCase{"FF", "\xFF", kInvalid, 1, 0},
        // Stray continuation bytes.
        DecodeCase{"LowestContinuation", "\x80", kInvalid, 1, 0},
        DecodeCase{"HighestContinuation", "\xBF\xBF", kInvalid, 1, 0},
        // A lead byte followed by what cannot continue it: invalid, not waiting for more,
        // and passed over up to the byte that broke it off.
        DecodeCase{"TwoBytesBrokenByAscii", "\xC3x", kInvalid, 1, 0},
        DecodeCase{"ThreeBytesBrokenByALead", "\xE2\xC3\xA9", kInvalid, 1, 0},
        DecodeCase{"ThreeBytesBrokenAfterTwo", "\xE2\x96x", kInvalid, 2, 0},
        DecodeCase{"FourBytesBrokenAfterThree", "\xF0\x9F\x98\xF0", kInvalid, 3, 0}),
    [](const testing::TestParamInfo<DecodeCase>& info) { return std::string(info.param.name); });

// Every scalar value reads back from its UTF-8 form, and every shorter beginning of that
// form waits for the rest.
TEST(Utf8Decoder, ReadsEveryScalarValueAndWaitsAtEachCut) {
  for (char32_t c = 0; c <= 0x10FFFF; ++c) {
    if (c == 0xD800) c = 0xE000;
    std::string bytes;
    velkore::machine::AppendUtf8(bytes, c);
    const auto value = static_cast<std::uint32_t>(c);
    const Utf8Step step = DecodeUtf8Prefix(bytes);
    ASSERT_EQ(step.status, kComplete) << std::hex << value;
    ASSERT_EQ(step.length, bytes.size()) << std::hex << value;
    ASSERT_EQ(step.code_point, c) << std::hex << value;
    for (std::size_t cut = 1; cut < bytes.size(); ++cut) {
      ASSERT_EQ(DecodeUtf8Prefix(std::string_view(bytes).substr(0, cut)).status, kIncomplete)
          << std::hex << value << " cut to " << cut;
    }
  }
}

}  // namespace
