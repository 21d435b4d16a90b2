/*
 * Matcher finds the typed text in a line, lowering the line's capitals when nothing typed is a
 * capital; Search walks the Text line by line from last_, at most kLinesPerStep lines per Step,
 * wraps once to the other end only when AtEnd confirms a true end, and stops at the first match or
 * on coming back to from_.
 */
#include "search.h"

#include <algorithm>

namespace velkore::glidevue {
namespace {

// Lines looked at between two looks for input: a few milliseconds' work.
constexpr int kLinesPerStep = 10000;

bool IsCapital(char c) {
  return c >= 'A' && c <= 'Z';
}

char LowerAscii(char c) {
  return IsCapital(c) ? static_cast<char>(c - 'A' + 'a') : c;
}

}  // namespace

Matcher::Matcher(std::string typed)
    : typed_(std::move(typed)), any_case_(std::none_of(typed_.begin(), typed_.end(), IsCapital)) {}

std::size_t Matcher::Find(std::string_view line, std::size_t from) const {
  if (typed_.empty() || from > line.size()) return std::string_view::npos;
  if (!any_case_) return line.find(typed_, from);
  // Only the line's letters are lowered, since typed holds no capitals here: "ab" matches "xAB" at
  // 1.
  const auto same = [](char a, char b) { return LowerAscii(a) == b; };
  const auto at = std::search(line.begin() + static_cast<std::ptrdiff_t>(from), line.end(),
                              typed_.begin(), typed_.end(), same);
  return at == line.end() ? std::string_view::npos : static_cast<std::size_t>(at - line.begin());
}

Search::Search(Text& text, Matcher matcher, bool forward, Text::Line from)
    : text_(text), matcher_(std::move(matcher)), forward_(forward), from_(from), last_(from) {}

bool Search::AtEnd() {
  if (forward_) return last_ == text_.Last() && text_.EndKnown();
  return last_ == text_.First() && text_.ReachEnd(1);
}

Search::Result Search::Step() {
  for (int i = 0; i < kLinesPerStep; ++i) {
    Text::Line line = forward_ ? text_.Next(last_) : text_.Previous(last_);
    if (!line) {
      if (!AtEnd()) return Result::kGoingOn;  // the lines on from here are on their way
      went_round_ = true;
      line = forward_ ? text_.First() : text_.Last();
    }
    if (matcher_.Find(text_.TextOf(line)) != std::string_view::npos) {
      found_ = line;
      return Result::kFound;
    }
    // This test comes after the match test, so from_ itself is looked at last.
    if (went_round_ && line == from_) return Result::kNotFound;
    last_ = line;
  }
  return Result::kGoingOn;
}

}  // namespace velkore::glidevue
