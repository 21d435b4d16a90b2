#include "text_flow.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

namespace velkore::glidevue {
namespace {
constexpr std::size_t kTabStop = 4;

// Eight bytes as a number whose lowest byte is the first, whatever the host's byte order.
std::uint64_t WordAt(const char* bytes) {
  std::uint64_t word;
  std::memcpy(&word, bytes, sizeof word);
  if constexpr (std::endian::native == std::endian::big) word = __builtin_bswap64(word);
  return word;
}

// Where the first byte below 0Eh stands in `text` (a tab, line feed or carriage return, or
// a rarer control), else its size. Sixteen bytes are tried at a time, as two words of
// eight: taking 0Eh from every byte of a word borrows into the top bit of each byte below
// 0Eh, and the top bits of bytes of 80h and more are masked off. A borrow can only mark
// bytes after a true one, so the lowest mark is the first such byte. The pair halves the
// loop's branches, which cost more than its arithmetic on a line of 80 bytes.
std::size_t FirstControl(std::string_view text) {
  constexpr std::uint64_t kOnes = 0x0101010101010101;
  constexpr std::uint64_t kTops = 0x8080808080808080;
  const auto marks = [&](std::size_t at) {
    const std::uint64_t word = WordAt(text.data() + at);
    return (word - 0x0E * kOnes) & ~word & kTops;
  };
  std::size_t at = 0;
  for (; at + 16 <= text.size(); at += 16) {
    const std::uint64_t low = marks(at);
    const std::uint64_t high = marks(at + 8);
    if ((low | high) != 0) {
      return low != 0 ? at + std::countr_zero(low) / 8 : at + 8 + std::countr_zero(high) / 8;
    }
  }
  if (at + 8 <= text.size()) {
    if (const std::uint64_t low = marks(at); low != 0) return at + std::countr_zero(low) / 8;
    at += 8;
  }
  while (at < text.size() && static_cast<std::uint8_t>(text[at]) >= 0x0E) ++at;
  return at;
}
}  // namespace

TextFlow::TextFlow(int width, std::function<void(std::string_view)> emit)
    : width_(static_cast<std::size_t>(std::max(width, 1))), emit_(std::move(emit)) {}

char TextFlow::At(std::size_t i) const {
  return i < carry_.size() ? carry_[i] : pending_[start_ + i - carry_.size()];
}

bool TextFlow::HoldsLineFeed() const {
  return carry_.find('\n') != std::string::npos || pending_.find('\n', start_) != std::string::npos;
}

void TextFlow::Add(std::string_view piece) {
  while (true) {
    piece.remove_prefix(EmitPlainLines(piece));
    if (piece.empty()) return;
    // The next line goes the general way, up to its line feed: the flow then cuts it
    // whole, nothing waits, and the plain lines after it go straight again.
    const std::size_t feed = piece.find('\n');
    const std::size_t line = feed == std::string_view::npos ? piece.size() : feed + 1;
    Take(piece.substr(0, line));
    piece.remove_prefix(line);
    Flow(false);
  }
}

// A line without control bytes has only spaces to drop; the call stays in the loop that
// emits most lines.
inline void TextFlow::EmitPlain(std::string_view line) {
  while (!line.empty() && line.back() == ' ') line.remove_suffix(1);
  emit_(line);
}

// The common line needs no flowing: when nothing waits, a line shorter than the width
// without tabs or carriage returns (but the one before its line feed) is cut at its line
// feed by the general way too, whose window of the first `width` characters holds that
// line feed; so it is emitted straight from the piece. A longer line is cut by its window
// alone while the window holds no control byte, after its last space or at the width, and
// what follows the cut is again a text with nothing waiting; so it too goes straight, a
// display line at a time. The general way, which copies the text and searches it for
// line feeds and carriage returns again, is left for the rare line. Each line is searched
// once up to its first control byte, however many display lines it makes. Returns the
// bytes so taken.
std::size_t TextFlow::EmitPlainLines(std::string_view piece) {
  if (!carry_.empty() || start_ < pending_.size()) return 0;
  std::size_t taken = 0;
  while (true) {
    std::string_view rest = piece.substr(taken);
    std::size_t end = FirstControl(rest);
    while (end >= width_) {
      const std::string_view window = rest.substr(0, width_);
      const std::size_t space = window.rfind(' ');
      const std::size_t cut = space == std::string_view::npos ? width_ : space + 1;
      EmitPlain(window.substr(0, cut));
      taken += cut;
      rest.remove_prefix(cut);
      end -= cut;
    }
    // Shorter than the width now: a line that ends at its line feed (a carriage return
    // may come before it) goes straight, any other control byte or the piece's end
    // leaves it to the general way.
    if (end == rest.size()) break;
    std::size_t after = end + 1;
    if (rest[end] == '\r' && after < rest.size() && rest[after] == '\n') {
      ++after;
    } else if (rest[end] != '\n') {
      break;
    }
    EmitPlain(rest.substr(0, end));
    taken += after;
  }
  return taken;
}

// Appends `text` to what waits, without its carriage returns.
void TextFlow::Take(std::string_view text) {
  pending_.erase(0, start_);
  start_ = 0;
  while (!text.empty()) {
    const std::size_t cr = text.find('\r');
    pending_.append(text.substr(0, cr));
    text.remove_prefix(cr == std::string_view::npos ? text.size() : cr + 1);
  }
}

void TextFlow::Finish() {
  Flow(true);
}

// Cuts while the next cut is settled (when flushing, while any text is left): the width's
// worth of characters, or a line feed, fixes where the first line ends, whatever follows.
// Only a shorter text waits, so the search for a line feed stays short.
void TextFlow::Flow(bool flush) {
  while (Length() >= width_ || HoldsLineFeed() || (flush && Length() > 0)) CutOne();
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
  while (!line.empty() && (line.back() == ' ' || line.back() == '\t')) line.remove_suffix(1);
  emit_(line);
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
