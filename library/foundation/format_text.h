// Texts with values in them. A format string carries its own small program in front of
// the first ";": one entry per slot (0 to 9) that picks an argument, turns it into text
// and reshapes it; after the ";" comes the template, in which "%" and a digit insert a
// slot and "%%" a percent sign. Translators and theme authors change how values look by
// editing the string alone.
//
//   entry      argument digit, then any "{word,word,...}" and "[modifier,...]" groups
//   {words}    booleans pick the first word for false, the second for true; integers the
//              word at their value, or their digits when there is no such word
//   C n, L n, R n   centre, right-align or left-align in n characters (the last one counts)
//   U, D, W    upper case, lower case, capitalised words (the last one counts)
//   T          trim spaces and tabs
//   X n, X s.n keep n characters from character s (from 1)
//   Z n, Z n.d zero-fill to n digits; integers get "." and d zeros, reals d decimals
//
// Nothing fails: a malformed number counts as 0, an unknown letter is ignored, a missing
// argument gives an empty slot, and a template ending in a lone "%" gives back the whole
// format string. A "%" followed by anything but a digit inserts slot 0, as an argument
// character that is no digit picks argument 0.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>
#include <variant>

#include "short_text.h"

namespace velkore {

// One argument: a boolean, a 32-bit integer, a real or a text, in the order of the
// argument kinds 0 to 3. Reals are doubles; the scientific form shows eleven significant
// digits, as many as the 6-byte reals of DOS-era code carried: " 3.1400000000E+00",
// right-aligned in 17 characters (18 with a third exponent digit).
struct FormatArg {
  FormatArg(bool boolean) : value(boolean) {}
  FormatArg(std::int32_t integer) : value(integer) {}
  FormatArg(double real) : value(real) {}
  FormatArg(const ShortText& text) : value(text) {}
  FormatArg(const char* text) : value(ShortText(text)) {}

  std::variant<bool, std::int32_t, double, ShortText> value;
};

ShortText FormatText(const ShortText& format, std::span<const FormatArg> args);
ShortText FormatText(const ShortText& format, std::initializer_list<FormatArg> args);

}  // namespace velkore
