#include "format_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace velkore {
namespace {

struct FormatCase {
  const char* format;
  std::vector<FormatArg> args;
  std::string expected;
};

void ExpectFormats(const std::vector<FormatCase>& cases) {
  for (const auto& c : cases) {
    EXPECT_EQ(FormatText(c.format, c.args).View(), c.expected) << c.format;
  }
}

TEST(FormatText, FillsTheDesignersLabelsAndDialogTexts) {
  ExpectFormats({
      {"0[Z2]; Width: %0", {5}, " Width: 05"},
      {"0[Z2];Height: %0", {16}, "Height: 16"},
      {"0;  Size: %0", {4096}, "  Size: 4096"},
      {"0[X3.2],1[L2],2[Z2];%1/%2/%0", {1994, 3, 7}, " 3/07/94"},
      {"0[Z2],1[L2],2[Z2],3[Z2],4{a,p};%1:%2%4", {15, 3, 7, 9, true}, " 3:07p"},
      {"0[X1];ASCII: \"%0\"", {"Hello"}, "ASCII: \"H\""},
      {"0[Z2];VALUE: 0x%0h", {7}, "VALUE: 0x07h"},
      {"0,1; %0 is a simple dialog box.", {"This", "x"}, " This is a simple dialog box."},
      // Help lines take their argument 5 into slot 0.
      {"5;\"%0\" Button: Close.", {"", "", "", "", "", "Exit"}, "\"Exit\" Button: Close."},
  });
}

TEST(FormatText, ChoiceListsPickAWordByValue) {
  ExpectFormats({
      {"0{off,on};%0", {false}, "off"},
      {"0{off,on};%0", {true}, "on"},
      {"0{Sun,Mon,Tue};%0", {1}, "Mon"},
      {"0{Sun,Mon,Tue};%0", {0}, "Sun"},
      // No such word: the integer's own digits, shaped by Z.
      {"0{Sun,Mon,Tue};%0", {7}, "7"},
      {"0{Sun,Mon,Tue};%0", {-1}, "-1"},
      {"0{Sun,Mon,Tue}[Z3];%0", {3}, "003"},
      {"0{yes};%0", {true}, ""},
      {"0{a,,c};[%0]", {1}, "[]"},
      {"0{a,b}[U];%0", {1}, "B"},
      // Without a list booleans are written as words.
      {"0;%0", {true}, "TRUE"},
      {"0[D];%0", {false}, "false"},
      // A text ignores the list.
      {"0{a,b};%0", {"text"}, "text"},
  });
}

TEST(FormatText, ModifiersApplyTrimThenAlignmentThenCaseThenCut) {
  ExpectFormats({
      {"0[U,C7];[%0]", {"ab"}, "[  AB   ]"},
      {"0[u,c7];[%0]", {"ab"}, "[  AB   ]"},
      {"0[X5.2,U,L6,T];%0", {" ab "}, "AB"},
      {"0[T];[%0]", {" \tab\t "}, "[ab]"},
      {"0[L5];[%0]", {"ab"}, "[   ab]"},
      {"0[R5];[%0]", {"ab"}, "[ab   ]"},
      {"0[W];%0", {"o'neil mk2x"}, "O'Neil Mk2X"},
      // Only the last alignment and the last case change count.
      {"0[L6,R6];[%0]", {"ab"}, "[ab    ]"},
      {"0[U][D];%0", {"aB"}, "ab"},
      {"0[X2];%0", {"abc"}, "ab"},
      {"0[X2.5];%0", {"abc"}, "bc"},
      {"0[X10.2];[%0]", {"abc"}, "[]"},
      // Malformed or missing numbers count as 0, unknown letters are ignored.
      {"0[Z];%0", {5}, "5"},
      {"0[Lx];[%0]", {"ab"}, "[ab]"},
      {"0[X];[%0]", {"abc"}, "[]"},
      {"0[Q5,,Z2];%0", {5}, "05"},
      // An unclosed group runs to the ";".
      {"0[Z3;%0", {5}, "005"},
  });
}

TEST(FormatText, IntegersAreZeroFilledWithOptionalZeroDecimals) {
  ExpectFormats({
      {"0[Z3.2];%0", {5}, "005.00"},
      {"0[Z2.0];%0", {5}, "05"},
      {"0[Z4];%0", {-5}, "00-5"},
      {"0[Z1];%0", {12345}, "12345"},
      {"0;%0", {-2147483647 - 1}, "-2147483648"},
  });
}

TEST(FormatText, RealsInScientificOrFixedForm) {
  ExpectFormats({
      {"0;%0", {3.14}, " 3.1400000000E+00"},
      {"0;%0", {-2.5}, "-2.5000000000E+00"},
      {"0;%0", {0.0}, " 0.0000000000E+00"},
      {"0;%0", {1.5e100}, " 1.5000000000E+100"},
      {"0[Z0.2];%0", {3.14159}, "3.14"},
      {"0[Z.0];%0", {2.7}, "3"},
      {"0[Z3.1];%0", {2.5}, "002.5"},
      {"0[Z4.1];%0", {-2.5}, "00-2.5"},
      {"0[Z4];%0", {3.14}, "00 3.1400000000E+00"},
  });
  const ShortText many_decimals = FormatText("0[Z1.300];%0", {1.0});
  EXPECT_EQ(many_decimals.View(), "1." + std::string(253, '0'));
}

TEST(FormatText, TemplateInsertsSlotsAndPercentSigns) {
  ExpectFormats({
      {"0;100%%", {1}, "100%"},
      {"0;%5", {1}, ""},
      {";plain %0.", {}, "plain ."},
      {"0,1;%1%0%1", {"a", "b"}, "bab"},
      // A slot character that is no digit means slot 0, as an argument character does.
      {"0,1;%x", {"a", "b"}, "a"},
      {"x;%0", {"a"}, "a"},
      // A missing argument leaves its slot empty, and the slot is still reshaped.
      {"1[C4];[%0]", {"a"}, "[    ]"},
      // One "," is skipped after an entry; a second one is read as an argument number.
      {"0,,1;%0|%1|%2", {"a", "b"}, "a|a|b"},
      // An eleventh entry is not read.
      {"0,0,0,0,0,0,0,0,0,1,1[U];%9%0", {"a", "b"}, "ba"},
  });
}

TEST(FormatText, LeavesTheFormatAloneWithoutDefinitionsOrWithATrailingPercent) {
  ExpectFormats({
      {"Discount: 50%", {1}, "Discount: 50%"},
      {"%0 and %%", {"x"}, "%0 and %%"},
      {"0;abc%", {1}, "0;abc%"},
      {"0;%%%", {1}, "0;%%%"},
      {"", {}, ""},
  });
}

TEST(FormatText, ResultIsCutAt255Characters) {
  const std::string long_text(200, 'x');
  const ShortText result = FormatText("0,0;%0%1", {ShortText(long_text)});
  EXPECT_EQ(result.View(), long_text + std::string(55, 'x'));
}

}  // namespace
}  // namespace velkore
