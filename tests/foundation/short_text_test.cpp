/*
 * Tests for ShortText, a text capped at 255 bytes, and the free functions built on it: searching
 * with positions that count from one, splitting, replacing, changing case, trimming, padding,
 * number conversions, hexadecimal codes, zero-terminated input and HeapString blocks. Most tests
 * are tables run in a loop, with the input streamed into the failure message so the failing row is
 * shown.
 */
#include "short_text.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <utility>

namespace velkore {
namespace {

std::string Repeated(char c, std::size_t n) {
  return std::string(n, c);
}

// The input is 254 a's plus "bcd", 257 characters, and it keeps 254 a's and the "b". Appending 10
// characters to 250 keeps 5 of them, and a further character on a full text leaves the length at
// 255.
TEST(ShortTextType, KeepsTheFirst255CharactersOfEveryLongerText) {
  const std::string long_text = Repeated('a', 254) + "bcd";
  EXPECT_EQ(ShortText(long_text).View(), Repeated('a', 254) + "b");

  ShortText appended(Repeated('x', 250));
  appended.Append("0123456789");
  EXPECT_EQ(appended.View(), Repeated('x', 250) + "01234");
  appended.Append('!');
  EXPECT_EQ(appended.Length(), 255);

  EXPECT_TRUE(ShortText(static_cast<const char*>(nullptr)).Empty());
}

// The std::string constructor given a length keeps the leading zero byte. At counts from 1, so
// At(3) is the third byte.
TEST(ShortTextType, HoldsEveryByteValueIncludingZeroAndHighCodes) {
  const std::string bytes("\0A\xB0\xFF", 4);
  const ShortText text(bytes);
  EXPECT_EQ(text.Length(), 4);
  EXPECT_EQ(text.View(), bytes);
  EXPECT_EQ(text.At(3), '\xB0');
}

// A position of 0, of -1 or past the end reads '\0'. Sub clips a count that runs past the end
// ("bc") and reads a start of 0 from the first character ("ab"). A count of zero or below gives an
// empty text, as does a start past the end.
TEST(ShortTextType, PositionsOutsideTheTextGiveNothing) {
  const ShortText text("abc");
  EXPECT_EQ(text.At(1), 'a');
  EXPECT_EQ(text.At(3), 'c');
  EXPECT_EQ(text.At(0), '\0');
  EXPECT_EQ(text.At(4), '\0');
  EXPECT_EQ(text.At(-1), '\0');

  EXPECT_EQ(text.Sub(2, 5).View(), "bc");
  EXPECT_EQ(text.Sub(0, 2).View(), "ab");
  EXPECT_EQ(text.Sub(4, 1).View(), "");
  EXPECT_EQ(text.Sub(2, 0).View(), "");
  EXPECT_EQ(text.Sub(2, -3).View(), "");
}

// PosFrom("bc", s, 6) gives 0 because only one character is left from position 6. A start of 0 or
// past the length also gives 0, and so does an empty search text.
TEST(Searching, PositionsCountFromOneAndZeroMeansNone) {
  const ShortText s("abcabc");
  EXPECT_EQ(PosFrom("bc", s, 1), 2);
  EXPECT_EQ(PosFrom("bc", s, 2), 2);
  EXPECT_EQ(PosFrom("bc", s, 3), 5);
  EXPECT_EQ(PosFrom("bc", s, 6), 0);
  EXPECT_EQ(PosFrom("c", s, 6), 6);
  EXPECT_EQ(PosFrom("bc", s, 0), 0);
  EXPECT_EQ(PosFrom("bc", s, 7), 0);
  EXPECT_EQ(PosFrom("x", s, 1), 0);
  EXPECT_EQ(PosFrom("", s, 1), 0);

  EXPECT_EQ(LastPos("bc", s), 5);
  EXPECT_EQ(LastPos("abc", s), 4);
  EXPECT_EQ(LastPos("x", s), 0);
  EXPECT_EQ(LastPos("", s), 0);
}

// The separator itself is dropped from both parts. When it is missing or empty, the whole text is
// the head and s is left empty.
TEST(Splitting, SplitFirstTakesTheTextBeforeTheSeparator) {
  const struct {
    const char* separator;
    const char* s;
    const char* head;
    const char* rest;
  } cases[] = {
      {",", "a,b,c", "a", "b,c"},
      {",", "abc", "abc", ""},
      {",", ",abc", "", "abc"},
      {",", "abc,", "abc", ""},
      {"=>", "key=>value", "key", "value"},
      {"", "abc", "abc", ""},
  };
  for (const auto& c : cases) {
    ShortText s(c.s);
    EXPECT_EQ(SplitFirst(c.separator, s).View(), c.head) << c.s;
    EXPECT_EQ(s.View(), c.rest) << c.s;
  }
}

// n is clamped to 0 through the length, so 600 takes everything and -1 takes nothing.
TEST(Splitting, SplitCountTakesTheFirstNCharacters) {
  const struct {
    int n;
    const char* head;
    const char* rest;
  } cases[] = {
      {2, "ab", "cde"}, {5, "abcde", ""}, {600, "abcde", ""}, {0, "", "abcde"}, {-1, "", "abcde"},
  };
  for (const auto& c : cases) {
    ShortText s("abcde");
    EXPECT_EQ(SplitCount(c.n, s).View(), c.head) << c.n;
    EXPECT_EQ(s.View(), c.rest) << c.n;
  }
}

// The search resumes after each inserted text. So "aaa" with "a" turned into "aa" gives six a's
// rather than looping, and "abab" gives "bb" even though "b" is not searched again.
TEST(Replacing, ReplacesTheFirstOrEveryOccurrence) {
  const struct {
    const char* s;
    const char* find;
    const char* replacement;
    bool all;
    const char* expected;
  } cases[] = {
      {"a-b-c", "-", "+", false, "a+b-c"},
      {"a-b-c", "-", "+", true, "a+b+c"},
      {"a-b-c", "-", "", true, "abc"},
      {"a-b-c", "", "+", true, "a-b-c"},
      {"a-b-c", "x", "+", true, "a-b-c"},
      // The inserted text is never searched again.
      {"aaa", "a", "aa", true, "aaaaaa"},
      {"abab", "ab", "b", true, "bb"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ReplaceText(c.s, c.find, c.replacement, c.all).View(), c.expected) << c.s;
  }
}

// In the first case the input is 200+2+40+2 = 244 characters. The first replacement makes
// 200+60+42 = 302, which is cut to 200 x's and 55 y's, so the second "ab" is gone. In the second
// case, 14 y's give 14+240+2 = 256, which is cut to end in "a", so no whole "ab" is left to
// replace. With 13 y's the text is exactly 255, so the second "ab" is still found, and its 13 y's
// are in turn cut to 2.
TEST(Replacing, AGrowingTextIsCutAt255AndLosesWhatWasPushedOut) {
  // The first replacement fills the text; what followed it is pushed out.
  const ShortText grown = ReplaceText(Repeated('x', 200) + "ab" + Repeated('x', 40) + "ab", "ab",
                                      Repeated('y', 60), true);
  EXPECT_EQ(grown.View(), Repeated('x', 200) + Repeated('y', 55));

  // An occurrence that the growth pushes across the end no longer fits and stays as it is.
  const ShortText straddling =
      ReplaceText("ab" + Repeated('x', 240) + "ab", "ab", Repeated('y', 14), true);
  EXPECT_EQ(straddling.View(), Repeated('y', 14) + Repeated('x', 240) + "a");
  const ShortText fitting =
      ReplaceText("ab" + Repeated('x', 240) + "ab", "ab", Repeated('y', 13), true);
  EXPECT_EQ(fitting.View(), Repeated('y', 13) + Repeated('x', 240) + Repeated('y', 2));
}

TEST(RemovingCharacters, RemovesEveryOccurrence) {
  EXPECT_EQ(RemoveChar("a\tb\tc\t", '\t').View(), "abc");
  EXPECT_EQ(RemoveChar("abc", 'x').View(), "abc");
}

// The bytes above 127 stay as they are, and so do '@', '[', '`' and '{', which border the ASCII
// letter ranges.
TEST(Case, OnlyAsciiLettersChange) {
  const std::string mixed = "aZ09 \x84\x8E\xE1{}@[`";
  EXPECT_EQ(UpperCase(mixed).View(), "AZ09 \x84\x8E\xE1{}@[`");
  EXPECT_EQ(LowerCase(mixed).View(), "az09 \x84\x8E\xE1{}@[`");
}

// A digit, apostrophe, hyphen or high byte each starts a new word, as in "mk2x", which becomes
// "Mk2X". All other letters are lowered.
TEST(Case, ProperCaseStartsAWordAfterEveryNonLetter) {
  const std::pair<const char*, const char*> cases[] = {
      {"o'neil mk2x", "O'Neil Mk2X"},
      {"HELLO WORLD", "Hello World"},
      {"dos-era\xE1text", "Dos-Era\xE1Text"},
      {"", ""},
  };
  for (const auto& [input, expected] : cases) EXPECT_EQ(ProperCase(input).View(), expected);
}

// Carriage return and line feed count as text, not as white space.
TEST(WhiteSpace, OnlySpacesAndTabsAreTrimmed) {
  const ShortText s(" \t a b \t ");
  EXPECT_EQ(TrimLeft(s).View(), "a b \t ");
  EXPECT_EQ(TrimRight(s).View(), " \t a b");
  EXPECT_EQ(Trim(s).View(), "a b");
  EXPECT_EQ(Trim(" \t ").View(), "");
  EXPECT_EQ(Trim("\r\nab\r\n").View(), "\r\nab\r\n");
}

// Center trims first, puts an odd spare space on the right ("ab" in 7 gives 2 and 3 spaces), and
// returns a trimmed text longer than the width uncut. CenterWith keeps the leading space of " ab"
// and fills 2 on each side. ZeroPad puts its zeros before a minus sign. The pads leave longer
// texts whole, while Truncate cuts them.
TEST(Filling, PadsCentresAndCutsToAWidth) {
  const std::string ten = "0123456789";
  const struct {
    ShortText result;
    std::string expected;
  } cases[] = {
      {Spaces(3), "   "},
      {CharStr('*', 4), "****"},
      {CharStr('*', 0), ""},
      {PadLeft("ab", 5), "   ab"},
      {PadLeft(ten, 4), ten},
      {PadRight("ab", 5), "ab   "},
      {PadRight(ten, 4), ten},
      {PadRightWith("ab", '.', 5), "ab..."},
      {Center("ab", 6), "  ab  "},
      {Center("ab", 7), "  ab   "},
      {Center(" ab\t", 6), "  ab  "},
      {Center(" " + ten + " ", 4), ten},
      {Center("abc", 4), " abc"},
      {CenterWith(" ab", '-', 7), "-- ab--"},
      {CenterWith(ten, '-', 4), ten},
      {ZeroPad("5", 3), "005"},
      {ZeroPad("-5", 4), "00-5"},
      {ZeroPad("12345", 3), "12345"},
      {Truncate(ten, 4), "0123"},
      {Truncate(ten, 0), ""},
      {Truncate("ab", 4), "ab"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.result.View(), c.expected);
}

// Widths are clamped to 0 through 255. PadLeft to 300 gives 253 spaces before "ab", and Center to
// 1000 splits the 253 spare places into 126 on the left and 127 on the right.
TEST(Filling, WidthsOutsideOneByteAreTakenAtTheNearestEnd) {
  EXPECT_EQ(Spaces(1000).Length(), 255);
  EXPECT_EQ(Spaces(-4).Length(), 0);
  EXPECT_EQ(PadLeft("ab", 300).View(), Repeated(' ', 253) + "ab");
  EXPECT_EQ(PadRight("ab", -1).View(), "ab");
  EXPECT_EQ(Center("ab", 1000).View(), Repeated(' ', 126) + "ab" + Repeated(' ', 127));
  EXPECT_EQ(ZeroPad("7", 70000).Length(), 255);
  EXPECT_EQ(Truncate("ab", -2).View(), "");
}

// HexStr writes whole bytes, so it always gives an even number of digits: 256 gives "0100", and
// 74565, which is 0x12345, gives "012345".
TEST(Numbers, IntStrAndHexadecimalTexts) {
  EXPECT_EQ(IntStr(0).View(), "0");
  EXPECT_EQ(IntStr(-42).View(), "-42");
  EXPECT_EQ(IntStr(2147483647).View(), "2147483647");
  EXPECT_EQ(IntStr(-2147483647 - 1).View(), "-2147483648");

  EXPECT_EQ(HexByte(0x0A).View(), "0A");
  EXPECT_EQ(HexByte(0xFF).View(), "FF");
  EXPECT_EQ(HexByte(0).View(), "00");

  const std::pair<std::uint32_t, const char*> hex[] = {
      {0, "00"},
      {255, "FF"},
      {256, "0100"},
      {74565, "012345"},
      {65536, "010000"},
      {0xABCDEF01, "ABCDEF01"},
      {0xFFFFFFFF, "FFFFFFFF"},
  };
  for (const auto& [value, expected] : hex) EXPECT_EQ(HexStr(value).View(), expected) << value;
  EXPECT_EQ(HexStr(std::uint32_t(-1)).View(), "FFFFFFFF");
}

// Surrounding spaces and tabs are ignored and case does not matter, but the whole word must match.
// So "1", "tru", "TRUE1" and "YE S" are false.
TEST(Booleans, WrittenAsTrueOrFalseAndReadFromSeveralWords) {
  EXPECT_EQ(BoolStr(true).View(), "TRUE");
  EXPECT_EQ(BoolStr(false).View(), "FALSE");

  for (const char* yes : {"TRUE", "true", " yes ", "\tOn", "ok", "T", "y"}) {
    EXPECT_TRUE(StrToBool(yes)) << yes;
  }
  for (const char* no : {"", "1", "TRUE1", "FALSE", "no", "YE S", "tru"}) {
    EXPECT_FALSE(StrToBool(no)) << no;
  }
}

// The whole text is read as a 32-bit value and then cut to a signed 16-bit one. Only leading
// spaces are allowed, not tabs or trailing spaces. 40000 is 0x9C40, which gives -25536. 2147483647
// is 0x7FFFFFFF, whose low 16 bits give -1. -2147483647 is 0x80000001, which gives 1. Values
// outside 32 bits give 0.
TEST(Numbers, StrToIntReadsDecimalAndDollarHexadecimal) {
  const std::pair<const char*, int> cases[] = {
      {"12", 12},
      {"   12", 12},
      {"+12", 12},
      {"-12", -12},
      {"$ff", 255},
      {"$FF", 255},
      {"-$10", -16},
      {"+$7fff", 32767},
      {"0012", 12},
      // Cut to the low 16 bits after a 32-bit read.
      {"40000", -25536},
      {"65535", -1},
      {"65536", 0},
      {"$FFFF", -1},
      {"$12345", 0x2345},
      {"2147483647", -1},
      {"-2147483648", 0},
      {"-$80000000", 0},
      {"-2147483647", 1},
      // Hexadecimal digits are the 32 bits themselves, as settings files store negatives.
      {"$FFFFFFFF", -1},
      {"$FFFFFFFE", -2},
      {"$80000000", 0},
      // Invalid: the whole text gives 0.
      {"", 0},
      {" ", 0},
      {"12 ", 0},
      {"\t12", 0},
      {"1 2", 0},
      {"- 12", 0},
      {"--12", 0},
      {"+", 0},
      {"$", 0},
      {"-$", 0},
      {"$-10", 0},
      {"12a", 0},
      {"$fg", 0},
      {"0x10", 0},
      {"2147483648", 0},
      {"-2147483649", 0},
      {"$100000000", 0},
      {"99999999999999999999", 0},
  };
  for (const auto& [text, expected] : cases)
    EXPECT_EQ(StrToInt(text), expected) << '"' << text << '"';
}

// Every value from -32768 to 32767 must come back from its decimal text and from its four-digit
// hexadecimal text.
TEST(Numbers, StrToIntReadsBackEverySixteenBitValue) {
  for (int value = -32768; value <= 32767; ++value) {
    ASSERT_EQ(StrToInt(IntStr(value)), value);
    ASSERT_EQ(StrToInt("$" + std::string(HexStr(std::uint16_t(value)).View())), value);
  }
}

// The cases show the text trimmed, and a "$" or letters before the digits left in place. A run of
// digits followed by text other than a decimal point, as in "1234 kB", is left ungrouped.
TEST(Numbers, GroupDigitsPutsCommasIntoTheIntegerPart) {
  const std::pair<const char*, const char*> cases[] = {
      {"1234567", "1,234,567"},   {"-1234.5678", "-1,234.5678"}, {"123", "123"},
      {"1234", "1,234"},          {"12.3456", "12.3456"},        {"  123456  ", "123,456"},
      {"$1234567", "$1,234,567"}, {"ab12345", "ab12,345"},       {"1234567.", "1,234,567."},
      {".1234", ".1234"},         {"1234 kB", "1234 kB"},        {"", ""},
  };
  for (const auto& [input, expected] : cases) EXPECT_EQ(GroupDigits(input).View(), expected);

  // Commas that would reach past the 255th character are dropped with it.
  const ShortText grouped = GroupDigits(Repeated('9', 255));
  EXPECT_EQ(grouped.Length(), 255);
  EXPECT_EQ(grouped.View().substr(0, 8), "999,999,");
}

// Each byte becomes "$" and two capital hexadecimal digits, with "#" in front when asked for. 100
// characters give 85 codes of 3 characters each, which is 255, and the rest are dropped.
TEST(HexCodes, WritesEveryCharacterAsACode) {
  EXPECT_EQ(StrToHexCodes("AB", false).View(), "$41$42");
  EXPECT_EQ(StrToHexCodes("AB", true).View(), "#$41#$42");
  EXPECT_EQ(StrToHexCodes("\xB4 \xC3", false).View(), "$B4$20$C3");
  EXPECT_EQ(StrToHexCodes("", true).View(), "");
  // Three characters per code: 85 codes fill a text.
  EXPECT_EQ(StrToHexCodes(Repeated('A', 100), false).View().size(), 255u);
}

// Empty pieces between "$" signs are skipped, and each piece keeps only its low byte ("1FF" gives
// 0xFF). A piece that does not read as a hexadecimal number, whether it has a stray letter, a
// space, a sign or nine digits, gives a zero byte.
TEST(HexCodes, ReadsEveryPieceBetweenDollarSigns) {
  const std::pair<const char*, std::string> cases[] = {
      {"$41$42", "AB"},
      {"$b4$20$c3", "\xB4 \xC3"},
      {"41$42", "AB"},
      {"$41$$42$", "AB"},
      {"$1FF", "\xFF"},
      {"$4G$42", std::string("\0B", 2)},
      {"$41 $42", std::string("\0B", 2)},
      {"$ 41", std::string(1, '\0')},
      {"$-1", std::string(1, '\0')},
      {"$123456789", std::string(1, '\0')},
      {"", ""},
      {"$", ""},
  };
  for (const auto& [input, expected] : cases) EXPECT_EQ(HexCodesToStr(input).View(), expected);

  std::string every_byte;
  for (int c = 0; c < 85; ++c) every_byte += char(c * 3);
  // The 85 bytes spaced 3 apart encode to exactly 255 characters, so the round trip loses nothing.
  EXPECT_EQ(HexCodesToStr(StrToHexCodes(every_byte, false)).View(), every_byte);
}

// A zero byte at index 254 gives 254 characters. A zero byte only at index 255, or none at all,
// gives an empty text, as does an empty span.
TEST(ZeroTerminated, StopsAtTheFirstZeroWithinTheFirst255Bytes) {
  const char name[13] = "FONT.FNT\0XY";
  EXPECT_EQ(AsciizToStr(name).View(), "FONT.FNT");

  std::array<char, 300> block;
  block.fill('A');
  block[254] = '\0';
  EXPECT_EQ(AsciizToStr(block).View(), Repeated('A', 254));
  block[254] = 'A';
  block[255] = '\0';
  EXPECT_EQ(AsciizToStr(block).View(), "");

  const char unterminated[4] = {'a', 'b', 'c', 'd'};
  EXPECT_EQ(AsciizToStr(unterminated).View(), "");
  EXPECT_EQ(AsciizToStr({}).View(), "");
}

TEST(Concatenation, AppendCappedKeepsWhatFitsIn255) {
  ShortText dest(Repeated('a', 250));
  AppendCapped(dest, "0123456789");
  EXPECT_EQ(dest.View(), Repeated('a', 250) + "01234");

  ShortText small("ab");
  AppendCapped(small, "cd");
  EXPECT_EQ(small.View(), "abcd");
}

// A block is one length byte plus the text, so 11 characters take 12 bytes, an empty text takes 1
// byte and is not null, and 255 characters take 256 bytes.
TEST(HeapStrings, BlocksHoldExactlyTheLengthByteAndTheText) {
  HeapString name = NewHeapString("SYS_816.FNT");
  EXPECT_EQ(name.BlockSize(), 12u);
  EXPECT_EQ(HeapStringValue(name).View(), "SYS_816.FNT");

  HeapString empty = NewHeapString("");
  EXPECT_FALSE(empty.IsNull());
  EXPECT_EQ(empty.BlockSize(), 1u);
  EXPECT_EQ(HeapStringValue(empty).View(), "");

  HeapString full = NewHeapString(Repeated('z', 255));
  EXPECT_EQ(full.BlockSize(), 256u);
  EXPECT_EQ(HeapStringValue(full).View(), Repeated('z', 255));
}

// A default HeapString is null, has size 0 and reads as empty. Disposing it sets it to null, and
// disposing a null one again is allowed.
TEST(HeapStrings, NullReadsAsEmptyAndDisposingMakesNull) {
  HeapString none;
  EXPECT_TRUE(none.IsNull());
  EXPECT_EQ(none.BlockSize(), 0u);
  EXPECT_EQ(HeapStringValue(none).View(), "");

  HeapString value = NewHeapString("abc");
  DisposeHeapString(value);
  EXPECT_TRUE(value.IsNull());
  EXPECT_EQ(HeapStringValue(value).View(), "");
  DisposeHeapString(value);
  EXPECT_TRUE(value.IsNull());
}

// Moving leaves the source null. Move assignment gives up the target's own block for the incoming
// one.
TEST(HeapStrings, MovingHandsTheBlockOver) {
  HeapString first = NewHeapString("first");
  HeapString second = std::move(first);
  EXPECT_TRUE(first.IsNull());
  EXPECT_EQ(HeapStringValue(second).View(), "first");

  HeapString third = NewHeapString("third");
  third = std::move(second);
  EXPECT_EQ(HeapStringValue(third).View(), "first");
  EXPECT_TRUE(second.IsNull());
}

}  // namespace
}  // namespace velkore
