// The library's string and the operations every unit uses on it: searching, splitting,
// case, white space, padding, numbers, booleans, hexadecimal codes, heap-held copies
// and wildcards.
//
// A ShortText is the length-prefixed string of DOS-era Pascal: one length byte and at
// most 255 characters of code page 437 in a fixed 256-byte buffer, so copying never
// allocates. Whatever builds a longer text keeps its first 255 characters. Positions
// count from 1 and 0 means "none".
//
// Widths, counts and positions are bytes on the machine this imitates. Here they are
// ints, and a value outside 0..255 is taken as the nearest end of that range, so no
// argument can reach outside a buffer.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace velkore {

class ShortText {
 public:
  static constexpr int kMaxLength = 255;

  constexpr ShortText() = default;
  // All keep the first 255 characters of a longer text; a null pointer is empty.
  ShortText(std::string_view text);
  ShortText(const char* text);
  ShortText(const std::string& text) : ShortText(std::string_view(text)) {}

  int Length() const { return static_cast<std::uint8_t>(bytes_[0]); }
  bool Empty() const { return Length() == 0; }
  std::string_view View() const { return {bytes_.data() + 1, std::size_t(Length())}; }

  // The character at a position from 1; the character 0 outside the text.
  char At(int position) const;
  // Up to count characters from position on, as far as the text goes; empty when position
  // is past the end. A position below 1 counts from 1.
  ShortText Sub(int position, int count) const;

  // Both keep the first 255 characters of the result.
  void Append(std::string_view text);
  void Append(char c);

  friend bool operator==(const ShortText& a, const ShortText& b) { return a.View() == b.View(); }

 private:
  // bytes_[0] is the length, as DOS-era strings keep it in memory and in files.
  std::array<char, 256> bytes_{};
};

static_assert(sizeof(ShortText) == 256, "a ShortText is one length byte and 255 characters");

// Searching and splitting.
int PosFrom(const ShortText& sub, const ShortText& s, int start);
int LastPos(const ShortText& sub, const ShortText& s);
ShortText SplitFirst(const ShortText& separator, ShortText& s);
ShortText SplitCount(int n, ShortText& s);
ShortText RemoveChar(const ShortText& s, char c);
ShortText ReplaceText(const ShortText& s, const ShortText& find, const ShortText& replacement,
                      bool all);

// Case and white space. Only the ASCII letters have a case and only space and tab are
// white space: the bytes above 127 mean different letters in different code pages.
ShortText UpperCase(const ShortText& s);
ShortText LowerCase(const ShortText& s);
ShortText ProperCase(const ShortText& s);
ShortText TrimLeft(const ShortText& s);
ShortText TrimRight(const ShortText& s);
ShortText Trim(const ShortText& s);

// Filling and cutting.
ShortText Spaces(int n);
ShortText CharStr(char c, int n);
ShortText PadLeft(const ShortText& s, int w);
ShortText PadRight(const ShortText& s, int w);
ShortText PadRightWith(const ShortText& s, char fill, int w);
ShortText Center(const ShortText& s, int w);
ShortText CenterWith(const ShortText& s, char fill, int w);
ShortText ZeroPad(const ShortText& s, int w);
ShortText Truncate(const ShortText& s, int w);

// Numbers, booleans and codes.
ShortText IntStr(std::int32_t value);
ShortText HexByte(std::uint8_t value);
ShortText HexStr(std::uint32_t value);
ShortText BoolStr(bool value);
bool StrToBool(const ShortText& s);
// The one number reader of the library: optional leading spaces, an optional sign, then
// decimal digits or "$" and hexadecimal digits, nothing after them. The value must fit in
// 32 signed bits (hexadecimal digits give the 32 bits themselves, so "$FFFFFFFE" is -2)
// and is then cut to its low 16 bits ("40000" gives -25536), as the 16-bit integers of
// DOS-era code hold it. Anything else gives 0.
std::int16_t StrToInt(const ShortText& s);
// Groups the run of digits that ends the integer part in threes; when that part does not
// end in a digit ("1234 kB") nothing is grouped.
ShortText GroupDigits(const ShortText& s);
ShortText StrToHexCodes(const ShortText& s, bool char_literal_form);
ShortText HexCodesToStr(const ShortText& s);
// The bytes before the first zero byte of the first 255; empty when there is none (a
// buffer that does not hold a terminator is not trusted to be a text).
ShortText AsciizToStr(std::span<const char> bytes);

// Concatenation.
void AppendCapped(ShortText& dest, const ShortText& s);
// The lines as one text, each ended with "\n": for what the host prints as a whole.
std::string LinesText(std::span<const ShortText> lines);

// A text held on the heap in a block of exactly its length + 1 bytes, so long lists of
// names and values take only as many bytes as their text. A null reference reads as the
// empty text. The handle owns its block: DisposeHeapString frees it early, and the
// handle frees it on destruction otherwise.
class HeapString {
 public:
  HeapString() = default;
  HeapString(const HeapString&) = delete;
  HeapString& operator=(const HeapString&) = delete;
  HeapString(HeapString&& other) noexcept;
  HeapString& operator=(HeapString&& other) noexcept;
  ~HeapString();

  bool IsNull() const { return block_ == nullptr; }
  // Bytes of heap the text takes: its length + 1, or 0 for a null reference.
  std::size_t BlockSize() const { return block_ == nullptr ? 0 : std::size_t(block_[0]) + 1; }

 private:
  friend HeapString NewHeapString(const ShortText& s);
  friend ShortText HeapStringValue(const HeapString& text);
  friend std::string_view HeapStringView(const HeapString& text);
  friend void DisposeHeapString(HeapString& text);

  // The length byte followed by the characters.
  std::uint8_t* block_ = nullptr;
};

// The empty text still gets its 1-byte block, so a set but empty value is not null. When
// no block can be had the program ends: there is no way to go on without the text.
HeapString NewHeapString(const ShortText& s);
ShortText HeapStringValue(const HeapString& text);
// The text in place, valid while the heap string is neither changed nor freed; for
// comparisons that should not copy.
std::string_view HeapStringView(const HeapString& text);
void DisposeHeapString(HeapString& text);

// Wildcards: "?" stands for exactly one character, "*" (WildMatch only) for any run.
// WildMatch takes one "*"-separated segment per pass: the head must start the text, a
// middle segment is taken at its first place, and the segment after the last "*" must
// end the text (so "*E" matches "README"); a 255-character pattern costs at most 128
// searches.
bool WildSame(const ShortText& pattern, const ShortText& text);
int WildPos(const ShortText& pattern, const ShortText& text);
bool WildMatch(const ShortText& pattern, const ShortText& text);

}  // namespace velkore
