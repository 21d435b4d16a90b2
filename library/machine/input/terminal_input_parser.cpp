#include "terminal_input_parser.h"

#include <algorithm>
#include <cstdlib>
#include <map>

#include "cp437.h"
#include "utf8_decoder.h"

namespace velkore::machine {
namespace {

using keyboard::CharacterKey;
using keyboard::Keystroke;
using keyboard::NamedKey;
using keyboard::NamedKeystroke;

constexpr char kEscape = 0x1B;
constexpr std::size_t kLongestSequence = 32;  // longer unfinished sequences are garbage
// A kitty graphics answer (APC G ... ST) carries an error text; longer is garbage.
constexpr std::size_t kLongestGraphicsAnswer = 512;

std::chrono::milliseconds EscapeDelay() {
  const char* setting = std::getenv("VPC_ESCAPE_MS");
  const long ms = setting != nullptr ? std::strtol(setting, nullptr, 10) : 50;
  return std::chrono::milliseconds(ms > 0 ? ms : 50);
}

HostInput Named(NamedKey key, int modifiers) {
  return HostInput::Key(NamedKeystroke(key, modifiers));
}

// xterm's modifier parameter: 1 + Shift 1 + Alt 2 + Ctrl 4 (Meta 8 counts as Alt).
int Modifiers(const std::vector<int>& numbers) {
  if (numbers.size() < 2 || numbers[1] < 2) return 0;
  const int bits = numbers[1] - 1;
  return (bits & 7) | (bits & 8 ? keyboard::kWithAlt : 0);
}

// The final letters of CSI and SS3 that name a key.
bool LetterKey(char final, NamedKey& key) {
  static const std::map<char, NamedKey> kLetters = {
      {'A', NamedKey::kUp},   {'B', NamedKey::kDown}, {'C', NamedKey::kRight},
      {'D', NamedKey::kLeft}, {'H', NamedKey::kHome}, {'F', NamedKey::kEnd},
      {'P', NamedKey::kF1},   {'Q', NamedKey::kF2},   {'S', NamedKey::kF4},
      {'M', NamedKey::kEnter}};
  const auto found = kLetters.find(final);
  if (found == kLetters.end()) return false;
  key = found->second;
  return true;
}

// CSI n ~ keys of the VT220 and xterm.
bool TildeKey(int number, NamedKey& key) {
  static const std::map<int, NamedKey> kTilde = {
      {1, NamedKey::kHome}, {2, NamedKey::kInsert}, {3, NamedKey::kDelete},
      {4, NamedKey::kEnd},  {5, NamedKey::kPageUp}, {6, NamedKey::kPageDown},
      {7, NamedKey::kHome}, {8, NamedKey::kEnd},    {11, NamedKey::kF1},
      {12, NamedKey::kF2},  {13, NamedKey::kF3},    {14, NamedKey::kF4},
      {15, NamedKey::kF5},  {17, NamedKey::kF6},    {18, NamedKey::kF7},
      {19, NamedKey::kF8},  {20, NamedKey::kF9},    {21, NamedKey::kF10},
      {23, NamedKey::kF11}, {24, NamedKey::kF12}};
  const auto found = kTilde.find(number);
  if (found == kTilde.end()) return false;
  key = found->second;
  return true;
}

}  // namespace

std::vector<int> ParameterNumbers(std::string_view parameters) {
  // Larger than any meaningful parameter (a key number, a modifier, a mouse cell, a cell
  // size), so a longer run of digits stops growing here instead of overflowing.
  constexpr int kLargestParameter = 99999;
  std::vector<int> numbers(1, 0);
  for (char c : parameters) {
    if (c == ';') {
      numbers.push_back(0);
    } else if (c >= '0' && c <= '9') {
      numbers.back() = std::min(numbers.back() * 10 + (c - '0'), kLargestParameter);
    }
  }
  return numbers;
}

TerminalInputParser::TerminalInputParser(bool line_feed_is_enter)
    : line_feed_is_enter_(line_feed_is_enter), escape_delay_(EscapeDelay()) {}

void TerminalInputParser::Feed(std::string_view bytes, Clock::time_point now,
                               std::vector<HostInput>& out) {
  if (bytes.empty()) return;
  pending_ += bytes;
  last_byte_ = now;
  Parse(out, false);
}

void TerminalInputParser::Tick(Clock::time_point now, std::vector<HostInput>& out,
                               bool end_of_input) {
  if (pending_.empty()) return;
  if (end_of_input || now - last_byte_ >= escape_delay_) Parse(out, true);
}

void TerminalInputParser::Parse(std::vector<HostInput>& out, bool flush) {
  while (!pending_.empty()) {
    const auto byte = static_cast<std::uint8_t>(pending_[0]);
    std::size_t used = 1;
    if (byte == kEscape) {
      used = ParseEscape(out, flush);
    } else if (byte < 0x20 || byte == 0x7F) {
      ControlCharacter(byte, 0, out);
    } else if (byte < 0x80) {
      out.push_back(HostInput::Key(CharacterKey(byte, 0)));
    } else {
      used = ParseUtf8(out);
    }
    if (used == 0) {
      if (!flush) return;
      used = pending_.size();  // an unfinished sequence after the silence is dropped
    }
    pending_.erase(0, used);
  }
}

std::size_t TerminalInputParser::ParseEscape(std::vector<HostInput>& out, bool flush) {
  if (pending_.size() < 2) {
    if (!flush) return 0;
    out.push_back(Named(NamedKey::kEscape, 0));
    return 1;
  }
  const auto next = static_cast<std::uint8_t>(pending_[1]);
  if (next == '[') return ParseCsi(2, 0, out);
  if (next == 'O') return ParseSs3(2, 0, out);
  if (next == kEscape) {
    // ESC ESC [ ... is a key sequence with Alt; ESC ESC alone is Escape, then ESC.
    if (pending_.size() < 3 && !flush) return 0;
    if (pending_.size() >= 3 && pending_[2] == '[') {
      const std::size_t used = ParseCsi(3, keyboard::kWithAlt, out);
      return used;
    }
    if (pending_.size() >= 3 && pending_[2] == 'O') return ParseSs3(3, keyboard::kWithAlt, out);
    out.push_back(Named(NamedKey::kEscape, 0));
    return 1;
  }
  if (next == '_') {
    // The kitty graphics answer to the start-up question, however late it comes; ESC _
    // alone after the silence is Alt+_.
    if (pending_.size() < 3 && !flush) return 0;
    if (pending_.size() >= 3 && pending_[2] == 'G') return SkipGraphicsAnswer();
  }
  if (next < 0x20 || next == 0x7F) {
    ControlCharacter(next, keyboard::kWithAlt, out);
    return 2;
  }
  if (next < 0x80) {
    out.push_back(HostInput::Key(CharacterKey(next, keyboard::kWithAlt)));
    return 2;
  }
  out.push_back(Named(NamedKey::kEscape, 0));
  return 1;
}

std::size_t TerminalInputParser::SkipGraphicsAnswer() const {
  const std::size_t end = pending_.find("\x1b\\", 3);
  if (end != std::string::npos) return end + 2;
  return pending_.size() > kLongestGraphicsAnswer ? pending_.size() : 0;
}

std::size_t TerminalInputParser::ParseCsi(std::size_t start, int modifiers,
                                          std::vector<HostInput>& out) {
  // The Linux console's F1 to F5: CSI [ A to CSI [ E.
  if (start < pending_.size() && pending_[start] == '[') {
    if (start + 1 >= pending_.size()) return 0;
    const char letter = pending_[start + 1];
    if (letter >= 'A' && letter <= 'E') {
      out.push_back(
          Named(static_cast<NamedKey>(static_cast<int>(NamedKey::kF1) + letter - 'A'), modifiers));
    }
    return start + 2;
  }
  std::size_t end = start;
  while (end < pending_.size()) {
    const auto c = static_cast<std::uint8_t>(pending_[end]);
    if (c >= 0x40 && c <= 0x7E) break;
    if (c < 0x20 || c > 0x7E) return end;  // broken off: drop what came so far
    ++end;
  }
  if (end == pending_.size()) return end - start > kLongestSequence ? end : 0;
  const std::string_view parameters(pending_.data() + start, end - start);
  const char final = pending_[end];
  if (!parameters.empty() && parameters[0] == '<') {
    ParseMouse(parameters.substr(1), final, out);
    return end + 1;
  }
  const std::vector<int> numbers = ParameterNumbers(parameters);
  modifiers |= Modifiers(numbers);
  NamedKey key{};
  if (final == 'Z') {
    out.push_back(Named(NamedKey::kTab, modifiers | keyboard::kWithShift));
  } else if (final == '~' && TildeKey(numbers[0], key)) {
    out.push_back(Named(key, modifiers));
  } else if (final != 'M' && LetterKey(final, key)) {
    out.push_back(Named(key, modifiers));
  }
  return end + 1;
}

std::size_t TerminalInputParser::ParseSs3(std::size_t start, int modifiers,
                                          std::vector<HostInput>& out) {
  std::size_t end = start;
  while (end < pending_.size() && pending_[end] >= '0' && pending_[end] <= '9') ++end;
  if (end >= pending_.size()) return 0;
  const int modifier_number =
      ParameterNumbers(std::string_view(pending_).substr(start, end - start))[0];
  modifiers |= Modifiers({1, modifier_number});
  NamedKey key{};
  if (pending_[end] == 'R') {
    out.push_back(Named(NamedKey::kF3, modifiers));
  } else if (LetterKey(pending_[end], key)) {
    out.push_back(Named(key, modifiers));
  }
  return end + 1;
}

std::size_t TerminalInputParser::ParseUtf8(std::vector<HostInput>& out) {
  const Utf8Step step = DecodeUtf8Prefix(pending_);
  // A character cut short waits for the rest of it; bytes that can be none are dropped.
  if (step.status == Utf8Status::kIncomplete) return 0;
  if (step.status == Utf8Status::kInvalid) return step.length;
  // Only the codes from 80h up are characters to type; the glyphs of 01h-1Fh and 7Fh are
  // control characters when typed, and anything else code page 437 lacks is no key.
  const int code = Cp437HighCodeOf(step.code_point);
  if (code >= 0) out.push_back(HostInput::Key(CharacterKey(static_cast<std::uint8_t>(code), 0)));
  return step.length;
}

void TerminalInputParser::ParseMouse(std::string_view parameters, char final,
                                     std::vector<HostInput>& out) {
  if (final != 'M' && final != 'm') return;
  const std::vector<int> numbers = ParameterNumbers(parameters);
  if (numbers.size() != 3) return;
  const int code = numbers[0];
  if (code & 64) {
    // The wheel: button 4 is a notch away from the user, 5 one towards.
    if (final == 'M' && (code & 3) < 2) {
      HostInput wheel{HostInput::Kind::kWheel};
      wheel.wheel = (code & 3) == 0 ? -1 : 1;
      out.push_back(wheel);
    }
    return;
  }
  // The terminal numbers left, middle, right 0, 1, 2; the driver's bits are left 1,
  // right 2, middle 4.
  static constexpr std::uint16_t kButtonBits[] = {1, 4, 2, 0};
  const std::uint16_t bit = kButtonBits[code & 3];
  if (!(code & 32)) {
    if (final == 'M') {
      mouse_buttons_ |= bit;
    } else {
      mouse_buttons_ &= static_cast<std::uint16_t>(bit != 0 ? ~bit : 0);
    }
  }
  out.push_back(HostInput::MouseCell(numbers[1], numbers[2], mouse_buttons_));
}

void TerminalInputParser::ControlCharacter(std::uint8_t byte, int modifiers,
                                           std::vector<HostInput>& out) {
  switch (byte) {
    case '\r':
      out.push_back(Named(NamedKey::kEnter, modifiers));
      return;
    case '\n':
      out.push_back(Named(NamedKey::kEnter,
                          line_feed_is_enter_ ? modifiers : modifiers | keyboard::kWithCtrl));
      return;
    case '\t':
      out.push_back(Named(NamedKey::kTab, modifiers));
      return;
    case 0x08:
    case 0x7F:
      out.push_back(Named(NamedKey::kBackspace, modifiers));
      return;
    case 0x1C: {
      // Ctrl+\, the terminal's other interrupt key, stands in for Ctrl-Break.
      Keystroke key{0, keyboard::ShiftFlags(modifiers | keyboard::kWithCtrl),
                    keyboard::KeyKind::kCtrlBreak};
      out.push_back(HostInput::Key(key));
      return;
    }
    default:
      break;
  }
  if (byte >= 0x01 && byte <= 0x1A) {
    out.push_back(HostInput::Key(
        CharacterKey(static_cast<std::uint8_t>(byte + 0x60), modifiers | keyboard::kWithCtrl)));
    return;
  }
  // Ctrl+2, Ctrl+], Ctrl+6 and Ctrl+- (00h, 1Dh, 1Eh, 1Fh) with their BIOS keystrokes.
  static const std::map<std::uint8_t, std::uint16_t> kOthers = {
      {0x00, 0x0300}, {0x1D, 0x1B1D}, {0x1E, 0x071E}, {0x1F, 0x0C1F}};
  const auto found = kOthers.find(byte);
  if (found == kOthers.end()) return;
  out.push_back(HostInput::Key(
      Keystroke{found->second, keyboard::ShiftFlags(modifiers | keyboard::kWithCtrl)}));
}

}  // namespace velkore::machine
