#include "format_text.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string_view>
#include <utility>

namespace velkore {
namespace {

constexpr int kSlotCount = 10;
// The width of the standard scientific form: sign position, digit, ".", ten digits, "E",
// sign and two exponent digits.
constexpr int kScientificWidth = 17;

// Argument numbers and slot numbers are one character; anything but a digit means 0.
int DigitOrZero(char c) {
  return c >= '0' && c <= '9' ? c - '0' : 0;
}

// Everything an entry's "[...]" groups asked for. Each field keeps the last modifier of
// its kind.
struct Modifiers {
  bool trim = false;
  char align = 0;  // 'C', 'L', 'R', or 0 for none
  int align_width = 0;
  char case_change = 0;  // 'U', 'D', 'W', or 0 for none
  bool cut = false;
  int cut_start = 1;
  int cut_count = 0;
  int zero_digits = 0;
  std::optional<int> decimals;
};

// "3.2" gives 3 and 2, "3" gives 3 and nothing; each number is read with StrToInt, so a
// malformed one counts as 0.
std::pair<int, std::optional<int>> ReadNumberPair(std::string_view text) {
  const std::size_t point = text.find('.');
  if (point == std::string_view::npos) return {StrToInt(text), std::nullopt};
  return {StrToInt(text.substr(0, point)), StrToInt(text.substr(point + 1))};
}

void ReadModifier(std::string_view modifier, Modifiers& m) {
  if (modifier.empty()) return;
  const char letter = UpperCase(modifier.substr(0, 1)).At(1);
  const std::string_view number = modifier.substr(1);
  switch (letter) {
    case 'C':
    case 'L':
    case 'R':
      m.align = letter;
      m.align_width = StrToInt(number);
      break;
    case 'U':
    case 'D':
    case 'W':
      m.case_change = letter;
      break;
    case 'T':
      m.trim = true;
      break;
    case 'X': {
      const auto [first, second] = ReadNumberPair(number);
      m.cut = true;
      m.cut_start = second ? first : 1;
      m.cut_count = second.value_or(first);
      break;
    }
    case 'Z': {
      const auto [digits, decimals] = ReadNumberPair(number);
      m.zero_digits = digits;
      m.decimals = decimals;
      break;
    }
    default:
      break;
  }
}

void ReadModifiers(std::string_view group, Modifiers& m) {
  for (;;) {
    const std::size_t comma = group.find(',');
    ReadModifier(group.substr(0, comma), m);
    if (comma == std::string_view::npos) return;
    group.remove_prefix(comma + 1);
  }
}

// The word at index (from 0) of a comma-separated choice list, or nothing when the list
// is shorter.
std::optional<std::string_view> ChoiceWord(std::string_view choices, std::int32_t index) {
  for (; index > 0; --index) {
    const std::size_t comma = choices.find(',');
    if (comma == std::string_view::npos) return std::nullopt;
    choices.remove_prefix(comma + 1);
  }
  return choices.substr(0, choices.find(','));
}

ShortText BooleanText(bool value, const std::optional<std::string_view>& choices) {
  if (!choices) return BoolStr(value);
  return ShortText(ChoiceWord(*choices, value ? 1 : 0).value_or(std::string_view()));
}

ShortText IntegerText(std::int32_t value, const std::optional<std::string_view>& choices,
                      const Modifiers& m) {
  if (choices && value >= 0) {
    if (const auto word = ChoiceWord(*choices, value)) return ShortText(*word);
  }
  ShortText text = ZeroPad(IntStr(value), m.zero_digits);
  if (m.decimals.value_or(0) > 0) {
    text.Append('.');
    text.Append(CharStr('0', *m.decimals).View());
  }
  return text;
}

// With decimals asked for, plain fixed-point text; otherwise the standard scientific form
// right-aligned in 17 characters (" 3.1400000000E+00"). Then zeros go in front until the
// part before the point has the asked number of characters, sign and all, as ZeroPad does.
ShortText RealText(double value, const Modifiers& m) {
  std::array<char, ShortText::kMaxLength + 1> buffer;
  const int written = m.decimals
                          ? std::snprintf(buffer.data(), buffer.size(), "%.*f",
                                          std::clamp(*m.decimals, 0, ShortText::kMaxLength), value)
                          : std::snprintf(buffer.data(), buffer.size(), "%s%.10E",
                                          std::signbit(value) ? "" : " ", value);
  ShortText text(
      std::string_view(buffer.data(), std::size_t(std::clamp(written, 0, ShortText::kMaxLength))));
  if (!m.decimals) text = PadLeft(text, kScientificWidth);
  const std::size_t point = std::min(text.View().find('.'), std::size_t(text.Length()));
  ShortText result = CharStr('0', m.zero_digits - int(point));
  result.Append(text.View());
  return result;
}

ShortText ArgumentText(const FormatArg& arg, const std::optional<std::string_view>& choices,
                       const Modifiers& m) {
  if (const auto* boolean = std::get_if<bool>(&arg.value)) return BooleanText(*boolean, choices);
  if (const auto* integer = std::get_if<std::int32_t>(&arg.value)) {
    return IntegerText(*integer, choices, m);
  }
  if (const auto* real = std::get_if<double>(&arg.value)) return RealText(*real, m);
  return std::get<ShortText>(arg.value);
}

// Trim, then alignment, then case, then the cut: centring "ab" in 7 and then turning it to
// upper case gives "  AB   ".
ShortText Reshape(ShortText text, const Modifiers& m) {
  if (m.trim) text = Trim(text);
  switch (m.align) {
    case 'C':
      text = Center(text, m.align_width);
      break;
    case 'L':
      text = PadLeft(text, m.align_width);
      break;
    case 'R':
      text = PadRight(text, m.align_width);
      break;
  }
  switch (m.case_change) {
    case 'U':
      text = UpperCase(text);
      break;
    case 'D':
      text = LowerCase(text);
      break;
    case 'W':
      text = ProperCase(text);
      break;
  }
  return m.cut ? text.Sub(m.cut_start, m.cut_count) : text;
}

// Reads the definitions part entry by entry, entry k filling slot k.
std::array<ShortText, kSlotCount> FillSlots(std::string_view definitions,
                                            std::span<const FormatArg> args) {
  std::array<ShortText, kSlotCount> slots;
  for (int slot = 0; slot < kSlotCount && !definitions.empty(); ++slot) {
    const std::size_t arg = std::size_t(DigitOrZero(definitions.front()));
    definitions.remove_prefix(1);
    std::optional<std::string_view> choices;
    Modifiers m;
    while (!definitions.empty() && (definitions.front() == '{' || definitions.front() == '[')) {
      const bool is_choice_list = definitions.front() == '{';
      definitions.remove_prefix(1);
      const std::size_t close =
          std::min(definitions.find(is_choice_list ? '}' : ']'), definitions.size());
      const std::string_view group = definitions.substr(0, close);
      definitions.remove_prefix(std::min(close + 1, definitions.size()));
      if (is_choice_list) {
        choices = group;
      } else {
        ReadModifiers(group, m);
      }
    }
    const ShortText value = arg < args.size() ? ArgumentText(args[arg], choices, m) : ShortText();
    slots[slot] = Reshape(value, m);
    if (!definitions.empty() && definitions.front() == ',') definitions.remove_prefix(1);
  }
  return slots;
}

}  // namespace

ShortText FormatText(const ShortText& format, std::span<const FormatArg> args) {
  const std::string_view text = format.View();
  const std::size_t split = text.find(';');
  if (split == std::string_view::npos) return format;
  const auto slots = FillSlots(text.substr(0, split), args);

  const std::string_view template_text = text.substr(split + 1);
  ShortText result;
  for (std::size_t at = 0; at < template_text.size(); ++at) {
    if (template_text[at] != '%') {
      result.Append(template_text[at]);
    } else if (at + 1 == template_text.size()) {
      return format;
    } else if (template_text[++at] == '%') {
      result.Append('%');
    } else {
      result.Append(slots[DigitOrZero(template_text[at])].View());
    }
  }
  return result;
}

ShortText FormatText(const ShortText& format, std::initializer_list<FormatArg> args) {
  return FormatText(format, std::span<const FormatArg>(args.begin(), args.size()));
}

}  // namespace velkore
