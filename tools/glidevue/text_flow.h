// Flowing a text into display lines of at most `width` characters: a line feed ends a
// line, tabs reach the next column that is a multiple of 4, a longer line is broken after
// its last space within the width, and a word longer than the width is cut at it. A line
// of exactly the width counts as longer, since its line feed stands one column beyond: it
// breaks at its last space or, without one, is followed by an empty line.
//
// The text arrives in pieces of any size; the lines do not depend on where the pieces
// end, since a cut is decided by the first `width` characters alone, and is made as soon
// as they or a line feed are there. When nothing waits, a line shorter than the width
// without tabs, other control bytes or inner carriage returns is emitted straight from
// the piece, without a copy, and so is each display line of a longer line while its
// width's worth of characters holds no control byte: plain text is searched once and
// copied nowhere on its way to `emit`. An end of text shorter than the width without
// a line feed stays one line: breaking it at its last space, as the rule read literally
// would, gains nothing.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace velkore::glidevue {

class TextFlow {
 public:
  // `emit` gets each display line with its trailing spaces and tabs removed.
  TextFlow(int width, std::function<void(std::string_view)> emit);

  // Takes the next piece (carriage returns are dropped) and emits the lines it completes.
  void Add(std::string_view piece);
  // Emits the rest of the text.
  void Finish();

 private:
  std::size_t Length() const { return carry_.size() + pending_.size() - start_; }
  bool HoldsLineFeed() const;
  char At(std::size_t i) const;
  std::size_t EmitPlainLines(std::string_view piece);
  void Take(std::string_view text);
  void Flow(bool flush);
  void CutOne();
  std::size_t BreakIn(std::string_view window, bool whole) const;
  void EmitPlain(std::string_view line);
  void Emit(std::string_view line);

  std::size_t width_;
  std::function<void(std::string_view)> emit_;
  std::string carry_;    // what a cut left of its expanded first characters
  std::string pending_;  // then the text as it came, from start_ on
  std::size_t start_ = 0;
};

}  // namespace velkore::glidevue
