#include "web_keys.h"

#include <algorithm>
#include <array>
#include <utility>

#include "utf8_decoder.h"

namespace velkore::machine::web_keys {
namespace {

using keyboard::KeyKind;
using keyboard::Keystroke;
using keyboard::NamedKey;

// The keys without a character, by their place; the keypad's (Num Lock off) after the
// grey ones.
constexpr std::array<std::pair<std::string_view, NamedKey>, 38> kNamedKeys = {{
    {"Escape", NamedKey::kEscape},     {"Enter", NamedKey::kEnter},
    {"NumpadEnter", NamedKey::kEnter}, {"Backspace", NamedKey::kBackspace},
    {"Tab", NamedKey::kTab},           {"ArrowUp", NamedKey::kUp},
    {"ArrowDown", NamedKey::kDown},    {"ArrowLeft", NamedKey::kLeft},
    {"ArrowRight", NamedKey::kRight},  {"Home", NamedKey::kHome},
    {"End", NamedKey::kEnd},           {"PageUp", NamedKey::kPageUp},
    {"PageDown", NamedKey::kPageDown}, {"Insert", NamedKey::kInsert},
    {"Delete", NamedKey::kDelete},     {"F1", NamedKey::kF1},
    {"F2", NamedKey::kF2},             {"F3", NamedKey::kF3},
    {"F4", NamedKey::kF4},             {"F5", NamedKey::kF5},
    {"F6", NamedKey::kF6},             {"F7", NamedKey::kF7},
    {"F8", NamedKey::kF8},             {"F9", NamedKey::kF9},
    {"F10", NamedKey::kF10},           {"F11", NamedKey::kF11},
    {"F12", NamedKey::kF12},           {"Numpad8", NamedKey::kUp},
    {"Numpad2", NamedKey::kDown},      {"Numpad4", NamedKey::kLeft},
    {"Numpad6", NamedKey::kRight},     {"Numpad7", NamedKey::kHome},
    {"Numpad1", NamedKey::kEnd},       {"Numpad9", NamedKey::kPageUp},
    {"Numpad3", NamedKey::kPageDown},  {"Numpad0", NamedKey::kInsert},
    {"NumpadDecimal", NamedKey::kDelete}, {"Numpad5", NamedKey::kEnter},
}};

// The US layout's unshifted character on the key at this place: the PC's scan codes name
// places, whatever the user's layout types there.
char UsCharacterAt(std::string_view code) {
  if (code.size() == 4 && code.starts_with("Key")) {
    return static_cast<char>(code[3] - 'A' + 'a');
  }
  if (code.size() == 6 && code.starts_with("Digit")) return code[5];
  static constexpr std::array<std::pair<std::string_view, char>, 12> kPunctuation = {{
      {"Minus", '-'}, {"Equal", '='}, {"BracketLeft", '['}, {"BracketRight", ']'},
      {"Backslash", '\\'}, {"Semicolon", ';'}, {"Quote", '\''}, {"Backquote", '`'},
      {"Comma", ','}, {"Period", '.'}, {"Slash", '/'}, {"Space", ' '},
  }};
  for (const auto& [name, c] : kPunctuation) {
    if (name == code) return c;
  }
  return 0;
}

// The one character `key` holds, or nothing for a name ("Enter", "Dead") or none.
std::optional<char32_t> SingleCharacter(std::string_view key) {
  if (key.empty()) return std::nullopt;
  const Utf8Step step = DecodeUtf8Prefix(key);
  if (step.status != Utf8Status::kComplete || step.length != key.size()) return std::nullopt;
  return step.code_point;
}

int Modifiers(const BrowserKey& key) {
  return (key.shift ? keyboard::kWithShift : 0) | (key.ctrl ? keyboard::kWithCtrl : 0) |
         (key.alt ? keyboard::kWithAlt : 0);
}

std::uint16_t WithRightShift(std::uint16_t shift, const BrowserKey& key) {
  if (!key.right_shift || !(shift & keyboard::kLeftShift)) return shift;
  return static_cast<std::uint16_t>((shift & ~keyboard::kLeftShift) | keyboard::kRightShift);
}

std::uint8_t ScanOf(const Keystroke& key) {
  return static_cast<std::uint8_t>(key.code >> 8);
}

// The layout's own text: typed with no Ctrl or Alt, or with both (AltGr, as some systems
// report it) when the text is not the key's US character, which is its Ctrl+Alt
// combination.
bool TypesText(const BrowserKey& key, char32_t c, char us) {
  if (!key.ctrl && !key.alt) return true;
  if (!key.ctrl || !key.alt) return false;
  if (us == 0) return true;
  const auto shifted = keyboard::PlainCharacterKey(static_cast<std::uint8_t>(us), keyboard::kWithShift);
  return c != static_cast<char32_t>(us) && c != (shifted.code & 0xFFu);
}

}  // namespace

KeyResult Translate(const BrowserKey& key) {
  const int modifiers = Modifiers(key);
  if (key.code == "CapsLock") return {std::nullopt, true};
  if ((key.code == "Pause" || key.code == "ScrollLock") && key.ctrl) {
    return {Keystroke{0, keyboard::ShiftFlags(modifiers), KeyKind::kCtrlBreak}};
  }
  if (key.code == "PrintScreen") {
    // Alt+Print Screen is the system-request key.
    if (key.alt) return {Keystroke{0, 0, KeyKind::kSysReqPress}};
    return {Keystroke{0x3700, 0, KeyKind::kPrintScreen}};
  }
  // A dead key types with the next key, which brings the character made of both; with
  // Ctrl or Alt it is the combination of the key at its place, as any other.
  if (key.key == "Dead" && !key.ctrl && !key.alt) return {};
  const std::optional<char32_t> typed = SingleCharacter(key.key);
  const char us = UsCharacterAt(key.code);
  Keystroke stroke;
  if (key.code.starts_with("Numpad") && typed) {
    // The keypad's operators, and its digits and point under Num Lock.
    const int code = keyboard::TypedCode(*typed);
    if (code < 0) return {};
    stroke = keyboard::CharacterKey(static_cast<std::uint8_t>(code), modifiers);
  } else if (typed && TypesText(key, *typed, us)) {
    const std::uint8_t scan =
        us != 0 ? ScanOf(keyboard::PlainCharacterKey(static_cast<std::uint8_t>(us), 0)) : 0;
    const std::uint16_t shift = keyboard::ShiftFlags(key.shift ? keyboard::kWithShift : 0);
    const auto text = keyboard::TypedWithKey(*typed, scan, shift, key.caps_lock);
    if (!text) return {};
    stroke = *text;
  } else if (us != 0) {
    stroke = keyboard::PlainCharacterKey(static_cast<std::uint8_t>(us), modifiers);
  } else {
    const auto* row = std::find_if(kNamedKeys.begin(), kNamedKeys.end(),
                                   [&key](const auto& r) { return r.first == key.code; });
    if (row == kNamedKeys.end()) return {};
    stroke = keyboard::NamedKeystroke(row->second, modifiers);
  }
  stroke.shift = WithRightShift(stroke.shift, key);
  return {stroke};
}

}  // namespace velkore::machine::web_keys
