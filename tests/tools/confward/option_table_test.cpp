/*
 * Checks the option table: help lines pad names into fixed columns, and lookup accepts short or
 * long names but neither "" nor unknown ones.
 */
#include <gtest/gtest.h>

#include "option_table.h"

namespace velkore::confward {
namespace {

TEST(OptionTable, HelpLinesAlignTheNames) {
  EXPECT_EQ(HelpLine(*FindOption("V")), ShortText("    V, VERBOSE   +/- set verbose level."));
  EXPECT_EQ(HelpLine(*FindOption("PAUSE")),
            ShortText("       PAUSE     Pause processing and wait for keypress."));
  EXPECT_EQ(HelpLine(*FindOption("#")),
            ShortText("    #, COMMENT   Mostly only useful in files for commenting."));
}

TEST(OptionTable, FindsShortAndLongNamesButNoEmptyRow) {
  EXPECT_EQ(FindOption("AUTOMERGE")->option, Option::kAutoMerge);
  EXPECT_EQ(FindOption("M")->option, Option::kAutoMerge);
  EXPECT_EQ(FindOption(""), nullptr);
  EXPECT_EQ(FindOption("X1"), nullptr);
  // The help's 19 options plus its 4 blank lines between groups add up to these 23 rows.
  EXPECT_EQ(OptionTable().size(), 23u);
}

}  // namespace
}  // namespace velkore::confward
