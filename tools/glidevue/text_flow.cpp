#include "text_flow.h"

#include <algorithm>

namespace velkore::glidevue {
namespace {
constexpr std::size_t kTabStop = 4;
}  // namespace

TextFlow::TextFlow(int width, std::function<void(std::string_view)> emit)
    : width_(static_cast<std::size_t>(std::max(width, 1))), emit_(std::move(emit)) {}

char TextFlow::At(std::size_t i) const {
  return i < carry_.size() ? carry_[i] : pending_[start_ + i - carry_.size()];
}

void TextFlow::Add(std::string_view piece) {
  pending_.erase(0, start_);
  start_ = 0;
  while (!piece.empty()) {
    const std::size_t cr = piece.find('\r');
    pending_.append(piece.substr(0, cr));
    piece.remove_prefix(cr == std::string_view::npos ? piece.size() : cr + 1);
  }
  Flow(false);
}

void TextFlow::Finish() {
  Flow(true);
}

// Cuts while the text is longer than the width (when flushing, while any is left); after
// a cut, also while the width's worth is left.
void TextFlow::Flow(bool flush) {
  bool cut = false;
  while (Length() > width_ || (flush && Length() > 0) || (cut && Length() >= width_)) {
    CutOne();
    cut = true;
  }
}

// Where a line of `window` (the text's first characters, at most the width) ends, when
// `whole` says the window is all of the text.
std::size_t TextFlow::BreakIn(std::string_view window, bool whole) const {
  if (const std::size_t feed = window.find('\n'); feed != std::string_view::npos) return feed + 1;
  if (whole && window.size() < width_) return window.size();  // short of a line: it stays whole
  if (const std::size_t space = window.rfind(' '); space != std::string_view::npos) {
    return space + 1;
  }
  return window.size();
}

void TextFlow::Emit(std::string_view line) {
  if (!line.empty() && line.back() == '\n') line.remove_suffix(1);
  const std::size_t kept = line.find_last_not_of(" \t");
  emit_(line.substr(0, kept == std::string_view::npos ? 0 : kept + 1));
}

void TextFlow::CutOne() {
  // Most lines need no copy: nothing is left of an earlier cut and no tab comes first.
  if (carry_.empty()) {
    const std::string_view text = std::string_view(pending_).substr(start_);
    const std::string_view window = text.substr(0, width_);
    if (window.find('\t') == std::string_view::npos) {
      const std::size_t end = BreakIn(window, window.size() == text.size());
      Emit(window.substr(0, end));
      start_ += end;
      return;
    }
  }
  // The first characters, tabs of the first line expanded while they stand before the
  // last column.
  std::string head;
  std::size_t taken = 0;
  bool first_line = true;
  while (head.size() < width_ && taken < Length()) {
    const char c = At(taken++);
    if (c == '\n') first_line = false;
    if (c == '\t' && first_line && head.size() + 1 < width_) {
      head.append(kTabStop - head.size() % kTabStop, ' ');
    } else {
      head += c;
    }
  }
  const std::size_t end = BreakIn(std::string_view(head).substr(0, width_), taken == Length());
  Emit(std::string_view(head).substr(0, end));

  // The text goes on with the rest of head, then what head did not take.
  const std::size_t from_carry = std::min(taken, carry_.size());
  start_ += taken - from_carry;
  carry_ = head.substr(end) + carry_.substr(from_carry);
}

}  // namespace velkore::glidevue
