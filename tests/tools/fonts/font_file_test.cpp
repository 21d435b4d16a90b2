/*
 * Unit tests for two pieces of the font tool: DerivedOutputName, and the table of read failures
 * with one row and one exit code for each failing step.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>

#include "font_tool.h"

namespace velkore::fonts {
namespace {

struct NameCase {
  const char* input;
  const char* extension;
  const char* expected;
};

TEST(DerivedOutputName, DropsTheLastThreeCharactersAndEveryDirectory) {
  // Everything up to the last backslash or slash is dropped, then the last three characters give
  // way to the extension: "8X16" becomes "8FNT", "AB" only the extension, and a drive colon
  // without a separator stays.
  const NameCase cases[] = {
      {"FONTS\\8X16.BIN", "FNT", "8X16.FNT"},
      {"C:\\FONTS\\VGA.FNT", "BIN", "VGA.BIN"},
      {"fonts/sub/vga.fnt", "BIN", "vga.BIN"},
      {"8X16", "FNT", "8FNT"},
      {"AB", "FNT", "FNT"},
      {"A:FONT.BIN", "FNT", "A:FONT.FNT"},
      {"A\\B.C\\", "BIN", "BBIN"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DerivedOutputName(c.input, c.extension), c.expected) << c.input;
  }
}

// Every step of the read that can fail has its own row, so no failure goes unreported
// or is reported as another step.
TEST(ReadFailures, EachFailingStepHasItsOwnRow) {
  const FontReadError steps[] = {FontReadError::Open,     FontReadError::Header,
                                 FontReadError::Format,   FontReadError::Metadata,
                                 FontReadError::Width,    FontReadError::Height,
                                 FontReadError::Data};
  // Ties this list to the table's size at compile time, so a row added for a new step must be
  // listed here.
  static_assert(std::size(steps) == kReadFailures.size());
  for (const FontReadError step : steps) {
    const auto rows = std::count_if(kReadFailures.begin(), kReadFailures.end(),
                                    [step](const ReadFailure& row) { return row.step == step; });
    EXPECT_EQ(rows, 1) << static_cast<int>(step);
    EXPECT_EQ(ReadFailureOf(step).exit_code, kToolFailure) << static_cast<int>(step);
  }
}

}  // namespace
}  // namespace velkore::fonts
