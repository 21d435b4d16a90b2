#include "short_text.h"

#include <algorithm>
#include <charconv>
#include <optional>

#include "accounted_heap.h"
#include "exit_chain.h"

namespace velkore {
namespace {

constexpr int kMaxLength = ShortText::kMaxLength;
constexpr std::string_view kWhiteSpace = " \t";
constexpr char kHexDigits[] = "0123456789ABCDEF";

int ClampToByte(int n) {
  return std::clamp(n, 0, kMaxLength);
}

bool IsLower(char c) {
  return c >= 'a' && c <= 'z';
}
bool IsUpper(char c) {
  return c >= 'A' && c <= 'Z';
}
bool IsLetter(char c) {
  return IsLower(c) || IsUpper(c);
}
bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}
char ToUpper(char c) {
  return IsLower(c) ? char(c - 'a' + 'A') : c;
}
char ToLower(char c) {
  return IsUpper(c) ? char(c - 'A' + 'a') : c;
}

template <typename Convert>
ShortText MapChars(const ShortText& s, Convert convert) {
  ShortText result;
  for (char c : s.View()) result.Append(convert(c));
  return result;
}

// A digit of the given base (10 or 16, either case), or nothing.
std::optional<int> DigitValue(char c, int base) {
  if (IsDigit(c)) return c - '0';
  if (base == 16 && c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (base == 16 && c >= 'A' && c <= 'F') return c - 'A' + 10;
  return std::nullopt;
}

// At least one digit and nothing else, with the sign applied, as long as the value fits
// in 32 signed bits. Hexadecimal digits give the 32 bits themselves, so "$FFFFFFFE" is
// -2: that is how negative numbers are written to settings files.
std::optional<std::int32_t> ReadDigits(std::string_view digits, int base, bool negative) {
  if (digits.empty()) return std::nullopt;
  const std::int64_t limit = base == 16 ? std::int64_t(0xFFFFFFFF) : std::int64_t(1) << 31;
  std::int64_t magnitude = 0;
  for (char c : digits) {
    const auto digit = DigitValue(c, base);
    if (!digit || (magnitude = magnitude * base + *digit) > limit) return std::nullopt;
  }
  if (base == 16) {
    const auto bits = static_cast<std::uint32_t>(magnitude);
    return static_cast<std::int32_t>(negative ? 0u - bits : bits);
  }
  if (!negative && magnitude == limit) return std::nullopt;
  return static_cast<std::int32_t>(negative ? -magnitude : magnitude);
}

ShortText PadFront(const ShortText& s, char fill, int w) {
  ShortText result = CharStr(fill, ClampToByte(w) - s.Length());
  result.Append(s.View());
  return result;
}

std::string_view TrimmedFront(std::string_view text) {
  text.remove_prefix(std::min(text.find_first_not_of(kWhiteSpace), text.size()));
  return text;
}

std::string_view TrimmedBack(std::string_view text) {
  const auto last = text.find_last_not_of(kWhiteSpace);
  return text.substr(0, last == std::string_view::npos ? 0 : last + 1);
}

bool SameWithJokers(std::string_view pattern, std::string_view text) {
  if (pattern.size() != text.size()) return false;
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] != '?' && pattern[i] != text[i]) return false;
  }
  return true;
}

// Index of the first place where pattern fits text, or npos.
std::size_t FindWithJokers(std::string_view pattern, std::string_view text) {
  if (pattern.size() > text.size()) return std::string_view::npos;
  for (std::size_t at = 0; at + pattern.size() <= text.size(); ++at) {
    if (SameWithJokers(pattern, text.substr(at, pattern.size()))) return at;
  }
  return std::string_view::npos;
}

bool OnlyStars(std::string_view pattern) {
  return pattern.find_first_not_of('*') == std::string_view::npos;
}

// Every heap string block is taken and given back here and nowhere else. Blocks live on
// the accounted heap; running out of it ends the program with code 8.
std::uint8_t* AllocateBlock(std::size_t size) {
  void* block = machine::HeapAllocate(size);
  if (block == nullptr) Halt(kExitOutOfMemory);
  return static_cast<std::uint8_t*>(block);
}
void FreeBlock(std::uint8_t* block) {
  machine::HeapFree(block);
}

}  // namespace

ShortText::ShortText(std::string_view text) {
  const std::size_t length = std::min(text.size(), std::size_t(kMaxLength));
  bytes_[0] = static_cast<char>(length);
  std::copy_n(text.data(), length, bytes_.data() + 1);
}

ShortText::ShortText(const char* text)
    : ShortText(text == nullptr ? std::string_view() : std::string_view(text)) {}

char ShortText::At(int position) const {
  return position >= 1 && position <= Length() ? bytes_[position] : '\0';
}

ShortText ShortText::Sub(int position, int count) const {
  const int from = std::max(position, 1);
  if (from > Length() || count <= 0) return {};
  return ShortText(View().substr(from - 1, std::size_t(count)));
}

void ShortText::Append(std::string_view text) {
  const std::size_t room = std::size_t(kMaxLength - Length());
  const std::size_t taken = std::min(text.size(), room);
  std::copy_n(text.data(), taken, bytes_.data() + 1 + Length());
  bytes_[0] = static_cast<char>(Length() + taken);
}

void ShortText::Append(char c) {
  Append(std::string_view(&c, 1));
}

int PosFrom(const ShortText& sub, const ShortText& s, int start) {
  if (sub.Empty() || start < 1 || start > s.Length()) return 0;
  const auto at = s.View().find(sub.View(), std::size_t(start - 1));
  return at == std::string_view::npos ? 0 : int(at) + 1;
}

int LastPos(const ShortText& sub, const ShortText& s) {
  if (sub.Empty()) return 0;
  const auto at = s.View().rfind(sub.View());
  return at == std::string_view::npos ? 0 : int(at) + 1;
}

ShortText SplitFirst(const ShortText& separator, ShortText& s) {
  const int at = PosFrom(separator, s, 1);
  ShortText head = at == 0 ? s : s.Sub(1, at - 1);
  s = at == 0 ? ShortText() : s.Sub(at + separator.Length(), kMaxLength);
  return head;
}

ShortText SplitCount(int n, ShortText& s) {
  if (n <= 0) return {};
  ShortText head = s.Sub(1, n);
  s = s.Sub(n + 1, kMaxLength);
  return head;
}

ShortText RemoveChar(const ShortText& s, char c) {
  ShortText result;
  for (char kept : s.View()) {
    if (kept != c) result.Append(kept);
  }
  return result;
}

// Built left to right without allocating. When replacements grow the text, whatever is
// pushed past character 255 is gone, and so is an occurrence that no longer fits whole,
// exactly as when the text is rebuilt in place after each replacement.
ShortText ReplaceText(const ShortText& s, const ShortText& find, const ShortText& replacement,
                      bool all) {
  const std::string_view needle = find.View();
  if (needle.empty()) return s;
  ShortText result;
  std::string_view rest = s.View();
  for (bool more = true; more;) {
    const auto at = rest.find(needle);
    if (at == std::string_view::npos || result.Length() + at + needle.size() > kMaxLength) break;
    result.Append(rest.substr(0, at));
    result.Append(replacement.View());
    rest.remove_prefix(at + needle.size());
    more = all;
  }
  result.Append(rest);
  return result;
}

ShortText UpperCase(const ShortText& s) {
  return MapChars(s, ToUpper);
}

ShortText LowerCase(const ShortText& s) {
  return MapChars(s, ToLower);
}

// Any character that is not a letter, digits included, starts a new word: "o'neil mk2x"
// becomes "O'Neil Mk2X".
ShortText ProperCase(const ShortText& s) {
  bool in_word = false;
  return MapChars(s, [&in_word](char c) {
    const bool starts_word = IsLetter(c) && !in_word;
    in_word = IsLetter(c);
    return starts_word ? ToUpper(c) : ToLower(c);
  });
}

ShortText TrimLeft(const ShortText& s) {
  return ShortText(TrimmedFront(s.View()));
}

ShortText TrimRight(const ShortText& s) {
  return ShortText(TrimmedBack(s.View()));
}

ShortText Trim(const ShortText& s) {
  return ShortText(TrimmedBack(TrimmedFront(s.View())));
}

ShortText Spaces(int n) {
  return CharStr(' ', n);
}

ShortText CharStr(char c, int n) {
  std::array<char, kMaxLength> run;
  run.fill(c);
  return ShortText(std::string_view(run.data(), std::size_t(ClampToByte(n))));
}

ShortText PadLeft(const ShortText& s, int w) {
  return PadFront(s, ' ', w);
}

ShortText PadRight(const ShortText& s, int w) {
  return PadRightWith(s, ' ', w);
}

ShortText PadRightWith(const ShortText& s, char fill, int w) {
  ShortText result = s;
  result.Append(CharStr(fill, ClampToByte(w) - s.Length()).View());
  return result;
}

ShortText Center(const ShortText& s, int w) {
  return CenterWith(Trim(s), ' ', w);
}

// The text starts at half the width less half its own length, both halves rounded down,
// so an odd leftover space goes to the right. A text wider than w stays whole.
ShortText CenterWith(const ShortText& s, char fill, int w) {
  const int width = ClampToByte(w);
  ShortText result = CharStr(fill, width / 2 - s.Length() / 2);
  result.Append(s.View());
  return PadRightWith(result, fill, width);
}

ShortText ZeroPad(const ShortText& s, int w) {
  return PadFront(s, '0', w);
}

ShortText Truncate(const ShortText& s, int w) {
  return s.Sub(1, w);
}

ShortText IntStr(std::int32_t value) {
  char digits[12];
  const auto end = std::to_chars(std::begin(digits), std::end(digits), value).ptr;
  return ShortText(std::string_view(digits, std::size_t(end - digits)));
}

ShortText HexByte(std::uint8_t value) {
  const char digits[] = {kHexDigits[value >> 4], kHexDigits[value & 0x0F]};
  return ShortText(std::string_view(digits, 2));
}

ShortText HexStr(std::uint32_t value) {
  int top_byte = 3;
  while (top_byte > 0 && (value >> (8 * top_byte)) == 0) --top_byte;
  ShortText result;
  for (int byte = top_byte; byte >= 0; --byte) {
    result.Append(HexByte(std::uint8_t(value >> (8 * byte))).View());
  }
  return result;
}

ShortText BoolStr(bool value) {
  return value ? "TRUE" : "FALSE";
}

bool StrToBool(const ShortText& s) {
  static constexpr std::string_view kTrueWords[] = {"TRUE", "ON", "YES", "OK", "T", "Y"};
  const ShortText word = UpperCase(Trim(s));
  return std::find(std::begin(kTrueWords), std::end(kTrueWords), word.View()) !=
         std::end(kTrueWords);
}

std::int16_t StrToInt(const ShortText& s) {
  std::string_view text = s.View();
  text.remove_prefix(std::min(text.find_first_not_of(' '), text.size()));
  const bool negative = !text.empty() && text.front() == '-';
  if (!text.empty() && (text.front() == '-' || text.front() == '+')) text.remove_prefix(1);
  const bool hex = !text.empty() && text.front() == '$';
  if (hex) text.remove_prefix(1);
  const auto value = ReadDigits(text, hex ? 16 : 10, negative);
  // Only the low 16 bits are kept, read back as a signed 16-bit number.
  return value ? static_cast<std::int16_t>(static_cast<std::uint16_t>(*value)) : 0;
}

// Commas go into the run of digits that ends the integer part (the text before the first
// "."), between groups of three counted from its right end: "-1234.5678" gives
// "-1,234.5678". When the integer part does not end in a digit nothing is grouped.
ShortText GroupDigits(const ShortText& s) {
  const ShortText trimmed = Trim(s);
  const std::string_view text = trimmed.View();
  const std::size_t end = std::min(text.find('.'), text.size());
  std::size_t start = end;
  while (start > 0 && IsDigit(text[start - 1])) --start;

  ShortText result(text.substr(0, start));
  for (std::size_t at = start; at < end; ++at) {
    if (at > start && (end - at) % 3 == 0) result.Append(',');
    result.Append(text[at]);
  }
  result.Append(text.substr(end));
  return result;
}

ShortText StrToHexCodes(const ShortText& s, bool char_literal_form) {
  ShortText result;
  for (char c : s.View()) {
    result.Append(char_literal_form ? "#$" : "$");
    result.Append(HexByte(std::uint8_t(c)).View());
  }
  return result;
}

// Each piece between "$" signs, the text before the first one included, is a hexadecimal
// number whose low byte is the character; a piece that is not one gives the character 0.
ShortText HexCodesToStr(const ShortText& s) {
  ShortText result;
  std::string_view rest = s.View();
  while (!rest.empty()) {
    const std::size_t cut = std::min(rest.find('$'), rest.size());
    const std::string_view piece = rest.substr(0, cut);
    rest.remove_prefix(std::min(cut + 1, rest.size()));
    if (piece.empty()) continue;
    const auto code = ReadDigits(piece, 16, false);
    result.Append(char(code ? std::uint8_t(*code) : 0));
  }
  return result;
}

ShortText AsciizToStr(std::span<const char> bytes) {
  const std::string_view first(bytes.data(), std::min(bytes.size(), std::size_t(kMaxLength)));
  const std::size_t end = first.find('\0');
  return end == std::string_view::npos ? ShortText() : ShortText(first.substr(0, end));
}

void AppendCapped(ShortText& dest, const ShortText& s) {
  dest.Append(s.View());
}

std::string LinesText(std::span<const ShortText> lines) {
  std::string text;
  for (const ShortText& line : lines) {
    text += line.View();
    text += '\n';
  }
  return text;
}

HeapString::HeapString(HeapString&& other) noexcept : block_(other.block_) {
  other.block_ = nullptr;
}

HeapString& HeapString::operator=(HeapString&& other) noexcept {
  if (this != &other) {
    DisposeHeapString(*this);
    block_ = other.block_;
    other.block_ = nullptr;
  }
  return *this;
}

HeapString::~HeapString() {
  DisposeHeapString(*this);
}

HeapString NewHeapString(const ShortText& s) {
  HeapString text;
  const std::size_t size = std::size_t(s.Length()) + 1;
  text.block_ = AllocateBlock(size);
  text.block_[0] = std::uint8_t(s.Length());
  std::copy_n(s.View().data(), size - 1, text.block_ + 1);
  return text;
}

ShortText HeapStringValue(const HeapString& text) { return ShortText(HeapStringView(text)); }

std::string_view HeapStringView(const HeapString& text) {
  if (text.block_ == nullptr) return {};
  return std::string_view(reinterpret_cast<const char*>(text.block_) + 1, text.block_[0]);
}

void DisposeHeapString(HeapString& text) {
  if (text.block_ != nullptr) FreeBlock(text.block_);
  text.block_ = nullptr;
}

bool WildSame(const ShortText& pattern, const ShortText& text) {
  return SameWithJokers(pattern.View(), text.View());
}

int WildPos(const ShortText& pattern, const ShortText& text) {
  const auto at = FindWithJokers(pattern.View(), text.View());
  return at == std::string_view::npos ? 0 : int(at) + 1;
}

// The pattern is worked off segment by segment, one segment per pass: the part before
// the first "*" must start the text, a part between two "*" is taken at its first place in
// the rest of the text (the earliest place leaves the most text for what follows), and the
// part after the last "*" must end the text. Each pass costs one search over the text, so
// a 255-character pattern takes at most 128 passes, well inside the limit of 1000.
bool WildMatch(const ShortText& pattern_text, const ShortText& text_text) {
  constexpr int kMaxPasses = 1000;
  std::string_view pattern = pattern_text.View();
  std::string_view text = text_text.View();
  if (pattern == text) return true;
  if (pattern.empty()) return false;

  for (int pass = 0; pass < kMaxPasses && (pass == 0 || (!pattern.empty() && !text.empty()));
       ++pass) {
    if (pattern.front() == '*') {
      pattern.remove_prefix(std::min(pattern.find_first_not_of('*'), pattern.size()));
      if (pattern.empty()) return true;
      const std::size_t star = pattern.find('*');
      if (star == std::string_view::npos) {
        // The last segment is anchored at the end: its first place in the text need not be
        // the last one ("*E" must match "README").
        return pattern.size() <= text.size() &&
               SameWithJokers(pattern, text.substr(text.size() - pattern.size()));
      }
      const std::size_t at = FindWithJokers(pattern.substr(0, star), text);
      if (at == std::string_view::npos) return false;
      text.remove_prefix(at);
    }
    if (SameWithJokers(pattern, text)) return true;
    const std::size_t segment = pattern.find('*');
    if (segment == std::string_view::npos ||
        !SameWithJokers(pattern.substr(0, segment), text.substr(0, segment))) {
      break;
    }
    pattern.remove_prefix(segment);
    text.remove_prefix(segment);
  }
  // Stars left over match the empty rest ("A**" matches "A").
  return text.empty() && OnlyStars(pattern);
}

}  // namespace velkore
