/*
 * Tests the three wildcard functions: WildSame compares texts of equal length, with the pattern's
 * "?" matching any byte; WildPos finds where such a pattern first fits; and WildMatch adds "*" for
 * any run. WildMatch is checked against a table-based reference on every pattern up to 6
 * characters over "A", "B", "?" and "*" paired with every text up to 5 characters over "A" and
 * "B", and then on texts of the full 255 characters.
 */
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "short_text.h"

namespace velkore {
namespace {

// The comparison is case sensitive, and a length difference alone is enough for a mismatch.
TEST(WildSame, EqualLengthsWithQuestionMarksStandingForAnyCharacter) {
  EXPECT_TRUE(WildSame("", ""));
  EXPECT_TRUE(WildSame("ABC", "ABC"));
  EXPECT_TRUE(WildSame("A?C", "AXC"));
  EXPECT_TRUE(WildSame("???", "\x01\xFF?"));
  EXPECT_FALSE(WildSame("A?C", "AC"));
  EXPECT_FALSE(WildSame("ABC", "ABCD"));
  EXPECT_FALSE(WildSame("abc", "ABC"));
  // Only the pattern's "?" is a joker.
  EXPECT_FALSE(WildSame("ABC", "A?C"));
}

// The position counts from 1, and 0 means the pattern fits nowhere, including when it is longer
// than the text.
TEST(WildPos, FirstPlaceWhereThePatternFits) {
  EXPECT_EQ(WildPos("B?D", "ABCDBXD"), 2);
  EXPECT_EQ(WildPos("X?D", "ABCDBXD"), 0);
  EXPECT_EQ(WildPos("??", "AB"), 1);
  EXPECT_EQ(WildPos("???", "AB"), 0);
  EXPECT_EQ(WildPos("D", "ABCD"), 4);
}

TEST(WildMatch, MatchesNamesAsTheResourceCommandsUseThem) {
  const struct {
    const char* pattern;
    const char* text;
    bool matches;
  } cases[] = {
      {"*.FNT", "SYS_814.FNT", true},
      {"S?S*", "SYS_808.FNT", true},
      {"*", "", true},
      {"**", "", true},
      {"*", "ABC", true},
      {"A?C", "AC", false},
      {"", "", true},
      {"", "A", false},
      {"A", "", false},
      {"ABC", "ABC", true},
      {"ABC", "ABD", false},
      {"*.FNT", "SYS_814.BIN", false},
      {"*.FNT", ".FNT", true},
      {"SYS*", "SYS", true},
      {"SYS*.FNT", "SYS.FNT", true},
      {"S*8*.FNT", "SYS_808.FNT", true},
      {"S*9*.FNT", "SYS_808.FNT", false},
      {"?*", "", false},
      {"*?", "A", true},
      {"A*B*C", "ABC", true},
      {"A*B*C", "ACB", false},
      // The part after the last "*" must end the text even where it also occurs earlier.
      {"*E", "README", true},
      {"*.FNT", "A.FNT.FNT", true},
      {"A*B", "AXBYB", true},
      {"A*B", "AXBYC", false},
      // Stars left over at the end match the empty rest.
      {"A**", "A", true},
      {"*A**", "A", true},
      // The head and the tail may not share characters.
      {"AB*BC", "ABC", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(WildMatch(c.pattern, c.text), c.matches) << c.pattern << " / " << c.text;
  }
}

// The textbook table of which pattern prefix matches which text prefix.
bool ReferenceMatch(std::string_view pattern, std::string_view text) {
  // match[p][t] is true when the first p pattern characters match the first t text characters. Row
  // 0 is true only at t = 0, since an empty pattern matches only an empty text.
  std::vector<std::vector<bool>> match(pattern.size() + 1, std::vector<bool>(text.size() + 1));
  match[0][0] = true;
  for (std::size_t p = 1; p <= pattern.size(); ++p) {
    for (std::size_t t = 0; t <= text.size(); ++t) {
      if (pattern[p - 1] == '*') {
        // A "*" either matches nothing, taking the row above, or takes one more text character,
        // staying in the same row.
        match[p][t] = match[p - 1][t] || (t > 0 && match[p][t - 1]);
      } else {
        match[p][t] = t > 0 && match[p - 1][t - 1] &&
                      (pattern[p - 1] == '?' || pattern[p - 1] == text[t - 1]);
      }
    }
  }
  return match[pattern.size()][text.size()];
}

// Every word up to max_length over the alphabet, the empty word first.
std::vector<std::string> AllWords(std::string_view alphabet, std::size_t max_length) {
  std::vector<std::string> words = {""};
  for (std::size_t start = 0; start < words.size(); ++start) {
    // Words already at max_length are skipped, which is what ends the loop.
    if (words[start].size() == max_length) continue;
    for (char c : alphabet) words.push_back(words[start] + c);
  }
  return words;
}

TEST(WildMatch, AgreesWithTheTextbookMatcherOnEverySmallCase) {
  const auto patterns = AllWords("AB?*", 6);
  const auto texts = AllWords("AB", 5);
  for (const auto& pattern : patterns) {
    for (const auto& text : texts) {
      ASSERT_EQ(WildMatch(pattern, text), ReferenceMatch(pattern, text))
          << pattern << " / " << text;
    }
  }
}

// 127 copies of "A*" plus "B" need 127 A's before the B, and the text has 254. Dropping one copy
// and ending in "BB" fails because the text holds only one B.
TEST(WildMatch, WorksOnFullLengthTexts) {
  const std::string text = std::string(254, 'A') + "B";
  EXPECT_TRUE(WildMatch(text, text));
  EXPECT_TRUE(WildMatch("*B", text));
  EXPECT_TRUE(WildMatch("A*A*A*A*A*A*A*A*A*A*B", text));
  EXPECT_FALSE(WildMatch("*B*B", text));
  std::string alternating;
  for (int i = 0; i < 127; ++i) alternating += "A*";
  EXPECT_TRUE(WildMatch(alternating + "B", text));
  EXPECT_FALSE(WildMatch(alternating.substr(2) + "BB", text));
  EXPECT_TRUE(WildMatch(std::string(255, '?'), std::string(255, '\xDB')));
}

}  // namespace
}  // namespace velkore
