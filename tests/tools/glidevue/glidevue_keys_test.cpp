// GLIDEVUE's keys end to end, each checked by the screen dumped after it: the moves pager
// users know, the search (found, not found, going round, backwards, in a cut line), the
// notes on the bottom row, and the help. Smooth scrolling is off (/S-), so no key is taken
// in the middle of a slide and each dump shows the move done.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "program_runner.h"

namespace suite_test {
namespace {

// "line 0" to "line N-1", one a line.
std::string NumberedLines(int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += "line " + std::to_string(i) + "\r\n";
  return text;
}

std::vector<std::string> Rows(const std::string& dump) {
  std::vector<std::string> rows;
  for (std::size_t at = 0; at < dump.size();) {
    const std::size_t end = dump.find('\n', at);
    rows.push_back(dump.substr(at, end - at));
    at = end + 1;
  }
  return rows;
}

struct Step {
  std::string keys;
  std::string top;          // the first row after the keys
  std::string bottom = "";  // the last row, when it matters (a note)
};

// Plays the steps in one run, a dump after each, and checks the rows each dump shows.
void ExpectSteps(const std::vector<std::string>& args, const Files& files,
                 const std::vector<Step>& steps) {
  std::string script;
  for (std::size_t i = 0; i < steps.size(); ++i) {
    script += steps[i].keys + " dump:S" + std::to_string(i) + ".txt ";
  }
  const RunResult result =
      RunProgram({.program = "glidevue",
                  .args = args,
                  .files = files,
                  .env = {{"VPC_PROGRAM_DIR", "{WORK}"}, {"VPC_INPUT", script + "Esc"}}});
  EXPECT_EQ(result.status, 0);
  for (std::size_t i = 0; i < steps.size(); ++i) {
    const auto dump = result.files.find("S" + std::to_string(i) + ".txt");
    ASSERT_NE(dump, result.files.end()) << "no screen after " << steps[i].keys;
    const std::vector<std::string> rows = Rows(dump->second);
    ASSERT_EQ(rows.size(), 25u) << steps[i].keys;
    EXPECT_EQ(rows.front(), steps[i].top) << "first row after " << steps[i].keys;
    if (!steps[i].bottom.empty()) {
      EXPECT_EQ(rows.back(), steps[i].bottom) << "last row after " << steps[i].keys;
    }
  }
}

// 300 lines: the last page starts at line 275.
TEST(GlidevueKeys, MoveAsPagerUsersExpect) {
  ExpectSteps({"/S-", "A.TXT"}, {{"A.TXT", NumberedLines(300)}},
              {{"Space", "line 24"},
               {"f", "line 48"},
               {"b", "line 24"},
               {"PgDn", "line 48"},
               {"PgUp", "line 24"},
               {"Down", "line 25"},
               {"Up", "line 24"},
               {"mouse:40,15", "line 27"},  // three rows below the centre
               {"End", "line 275", "line 299"},
               {"Home", "line 0"},
               {"G", "line 275"},
               {"g", "line 0"},
               {"b", "line 0"}});
}

// A text whose line 50 is longer than the screen: it is cut after "some", and "needle"
// stands in its second screen line.
std::string TextWithACutLine() {
  std::string text = NumberedLines(50);
  text += std::string(70, 'a') + " some words to find a needle in the hay\r\n";
  return text + NumberedLines(100);
}

struct SearchCase {
  const char* name;
  std::string keys;
  std::string top;
  std::string bottom = "";
};

void PrintTo(const SearchCase& c, std::ostream* os) {
  *os << c.name;
}

class GlidevueSearch : public testing::TestWithParam<SearchCase> {};

TEST_P(GlidevueSearch, BringsTheMatchToTheFirstRow) {
  const SearchCase& c = GetParam();
  ExpectSteps({"/S-", "A.TXT"}, {{"A.TXT", NumberedLines(300)}}, {{c.keys, c.top, c.bottom}});
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GlidevueSearch,
    testing::Values(SearchCase{"Found", R"(/ "line 123" Enter)", "line 123", "line 147"},
                    SearchCase{"AgainWithN", R"(/ "line 12" Enter n)", "line 120"},
                    SearchCase{"NTheOtherWay", R"(/ "line 12" Enter n n N)", "line 120"},
                    SearchCase{"NotFound", R"(/ "needle" Enter)", "line 0", "Not found: needle"},
                    // Past the end it goes on from the start, and says so.
                    SearchCase{"WentRound", R"(G / "line 5" Enter)", "line 5",
                               "The search went on from the start"},
                    SearchCase{"Backwards", R"(G ? "line 25" Enter)", "line 259"},
                    SearchCase{"BackwardsWentRound", R"(? "line 28" Enter)", "line 275",
                               "The search went on from the end"},
                    // Small letters match either case; a capital letter asks for the case typed.
                    SearchCase{"AnyCase", R"(/ "LINE 7" Enter)", "line 0", "Not found: LINE 7"},
                    SearchCase{"EmptySearchesAgain", R"(/ "line 3" Enter / Enter)", "line 30"},
                    SearchCase{"EscapeTypesNothing", R"(/ "line 9" Esc)", "line 0"}),
    [](const testing::TestParamInfo<SearchCase>& info) { return std::string(info.param.name); });

TEST(GlidevueSearchText, FindsAMatchInACutLine) {
  ExpectSteps({"/S-", "B.TXT"}, {{"B.TXT", TextWithACutLine()}},
              {{R"(/ "NEEDLE" Enter)", "line 0", "Not found: NEEDLE"},
               {R"(/ "needle" Enter)", "words to find a needle in the hay"},
               {"n", "words to find a needle in the hay", "The search went on from the start"}});
}

// "S" and "U" show the setting they made on the bottom row for a moment; the settings
// file is written as ever.
TEST(GlidevueKeys, SmoothScrollingSwitchesShowTheirSetting) {
  const std::string settings = "[GLIDEVUE]\r\n\r\n\tSMOOTH=TRUE\r\n\tSMOOTH_UP=FALSE\r\n";
  ExpectSteps({"/S", "A.TXT"}, {{"A.TXT", NumberedLines(300)}},
              {{"S", "line 0", "Smooth scrolling off"},
               {"S", "line 0", "Smooth scrolling on"},
               {"u", "line 0", "Smooth scrolling towards the start off"},
               // Two seconds later the line is back (the wait is twice as long).
               {"wait:72", "line 0", "line 24"}});
  const RunResult result =
      RunProgram({.program = "glidevue",
                  .args = {"/S", "A.TXT"},
                  .files = {{"A.TXT", "text\r\n"}},
                  .env = {{"VPC_PROGRAM_DIR", "{WORK}"}, {"VPC_INPUT", "S S u Esc"}}});
  EXPECT_EQ(result.files.at("GLIDEVUE.CFG"), settings);
}

// "h" and F1 show the keys; any key goes back to the text without ending the viewer.
TEST(GlidevueKeys, HelpShowsTheKeys) {
  ExpectSteps({"/S-", "A.TXT"}, {{"A.TXT", NumberedLines(300)}},
              {{"Space h", " GLIDEVUE keys"},
               {"x", "line 24"},
               {"F1", " GLIDEVUE keys"},
               {"Esc", "line 24"}});
}

}  // namespace
}  // namespace suite_test
