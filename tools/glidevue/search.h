// Searching the text for what the user typed, display line by display line: a line
// matches where it holds the typed text, letters of either case alike unless the text
// has a capital letter (as pagers and editors commonly do). A search looks at a slice of
// lines at a time, so that keys and the reading go on; it waits for lines not read yet,
// and from an end of the text goes on from the other end, once, back to where it began.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "text.h"

namespace velkore::glidevue {

class Matcher {
 public:
  explicit Matcher(std::string typed);

  // Where the text stands in `line` from `from` on; npos when it does not.
  std::size_t Find(std::string_view line, std::size_t from = 0) const;
  std::size_t Length() const { return typed_.size(); }
  const std::string& typed() const { return typed_; }

 private:
  std::string typed_;
  bool any_case_;  // no capital letter typed: its small letters match either case
};

class Search {
 public:
  enum class Result { kGoingOn, kFound, kNotFound };

  // Looks from the line after `from` on (before it, backwards); `from` itself comes last.
  Search(Text& text, Matcher matcher, bool forward, Text::Line from);

  // Looks at the next slice of lines.
  Result Step();
  Text::Line found() const { return found_; }
  // Whether the search went on from the other end of the text.
  bool went_round() const { return went_round_; }
  bool forward() const { return forward_; }
  const Matcher& matcher() const { return matcher_; }

 private:
  // At an end of the text, not of the lines read so far (the start is always one).
  bool AtEnd();

  Text& text_;
  Matcher matcher_;
  bool forward_;
  Text::Line from_;
  Text::Line last_;  // the last line looked at
  bool went_round_ = false;
  Text::Line found_;
};

}  // namespace velkore::glidevue
