// Feeds arbitrary texts, widths and characters to the string operations and checks the
// relations between them that must hold for any input.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstdlib>
#include <span>
#include <string>
#include <vector>

#include "short_text.h"

namespace {

using velkore::ShortText;

void Require(bool condition) {
  if (!condition) std::abort();
}

// The textbook table of which pattern prefix matches which text prefix.
bool ReferenceMatch(std::string_view pattern, std::string_view text) {
  // Row t is whether the pattern read so far matches the first t characters of text. The empty
  // pattern matches only the empty text, hence previous[0] = 1. A "*" either matches nothing
  // (previous[t]) or takes one more character (current[t - 1]). For example, "a*" against "ab"
  // leaves the rows [1,0,0], [0,1,0], [0,1,1], a match.
  std::vector<char> previous(text.size() + 1), current(text.size() + 1);
  previous[0] = 1;
  for (char p : pattern) {
    current[0] = p == '*' && previous[0];
    for (std::size_t t = 1; t <= text.size(); ++t) {
      current[t] = p == '*' ? (previous[t] || current[t - 1])
                            : (previous[t - 1] && (p == '?' || p == text[t - 1]));
    }
    std::swap(previous, current);
  }
  return previous[text.size()];
}

void CheckSearching(const ShortText& a, const ShortText& b, int n) {
  const int at = velkore::PosFrom(a, b, n);
  // PosFrom gives 0 for no match, or else a 1-based position at or after n where a stands in full.
  Require(at == 0 || (at >= n && b.Sub(at, a.Length()) == a));
  const int last = velkore::LastPos(a, b);
  Require(last == 0 || b.Sub(last, a.Length()) == a);

  ShortText rest = b;
  const ShortText head = velkore::SplitFirst(a, rest);
  // When a occurs, head, a and rest rebuild b. When it does not, head takes all of b.
  if (velkore::PosFrom(a, b, 1) != 0) {
    Require(std::string(head.View()) + std::string(a.View()) + std::string(rest.View()) ==
            b.View());
  } else {
    Require(head == b && rest.Empty());
  }
  rest = b;
  // Whatever n is, negative or past the end, the two pieces together must give back b.
  const ShortText first = velkore::SplitCount(n, rest);
  Require(std::string(first.View()) + std::string(rest.View()) == b.View());
}

void CheckShaping(const ShortText& a, int n, char c) {
  // n clamped to the 255 a ShortText holds: 70000 gives 255, and -300 gives 0.
  const int width = n < 0 ? 0 : n > 255 ? 255 : n;
  const int trimmed = velkore::Trim(a).Length();
  Require(velkore::PadLeft(a, n).Length() == std::max(a.Length(), width));
  Require(velkore::PadRightWith(a, c, n).Length() == std::max(a.Length(), width));
  // Unlike the other padders, Center is held to a's trimmed length, not its full one.
  Require(velkore::Center(a, n).Length() == std::max(trimmed, width));
  Require(velkore::CenterWith(a, c, n).Length() == std::max(a.Length(), width));
  Require(velkore::ZeroPad(a, n).Length() == std::max(a.Length(), width));
  Require(velkore::Truncate(a, n).Length() == std::min(a.Length(), width));
  Require(velkore::CharStr(c, n).Length() == width);
  Require(velkore::UpperCase(a).Length() == a.Length());
  Require(velkore::ProperCase(velkore::ProperCase(a)) == velkore::ProperCase(a));
  Require(velkore::Trim(velkore::Trim(a)) == velkore::Trim(a));
  Require(velkore::RemoveChar(a, c).View().find(c) == std::string_view::npos);
}

void CheckValues(const ShortText& a, const std::uint8_t* data, std::size_t size, int n) {
  const std::int16_t value = velkore::StrToInt(a);
  // An empty text must read as 0.
  Require(value == 0 || a.Length() > 0);
  // n passes through int16 first: 70000 wraps to 4464, which must survive IntStr and StrToInt.
  Require(velkore::StrToInt(velkore::IntStr(std::int16_t(n))) == std::int16_t(n));
  velkore::StrToBool(a);

  const ShortText grouped = velkore::GroupDigits(a);
  // Compared only when grouping stayed under the cap; the check says grouping only adds commas to
  // the trimmed text.
  if (grouped.Length() < 255) {
    Require(velkore::RemoveChar(grouped, ',') == velkore::RemoveChar(velkore::Trim(a), ','));
  }
  // The hex code round trip keeps just the first 85 characters.
  Require(velkore::HexCodesToStr(velkore::StrToHexCodes(a, false)) == a.Sub(1, 85));
  // No relation is checked on these calls; they only must end without a crash.
  velkore::HexCodesToStr(a);
  velkore::AsciizToStr(std::span(reinterpret_cast<const char*>(data), size));

  velkore::HeapString held = velkore::NewHeapString(a);
  // The block holds the characters plus one byte more.
  Require(velkore::HeapStringValue(held) == a && held.BlockSize() == std::size_t(a.Length()) + 1);
  velkore::DisposeHeapString(held);
  Require(held.IsNull());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  const ShortText a(input.ConsumeRandomLengthString(300));
  const ShortText b(input.ConsumeRandomLengthString(300));
  const ShortText c(input.ConsumeRandomLengthString(300));
  const int n = input.ConsumeIntegralInRange(-300, 70000);
  const char ch = input.ConsumeIntegral<char>();
  const bool all = input.ConsumeBool();

  CheckSearching(a, b, n);
  CheckShaping(a, n, ch);
  CheckValues(a, data, size, n);

  const ShortText replaced = velkore::ReplaceText(a, b, c, all);
  // An empty search text leaves the text unchanged.
  Require(!b.Empty() || replaced == a);
  ShortText appended = a;
  velkore::AppendCapped(appended, b);
  // The joined length stops at 255.
  Require(appended.Length() == std::min(255, a.Length() + b.Length()));

  Require(velkore::WildMatch(a, b) == ReferenceMatch(a.View(), b.View()));
  const int at = velkore::WildPos(a, b);
  // A position WildPos reports must hold a window of a's length that the pattern matches.
  Require(at == 0 || velkore::WildSame(a, b.Sub(at, a.Length())));
  return 0;
}
