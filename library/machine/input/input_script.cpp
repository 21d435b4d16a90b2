/*
 * Parse reads a script once into a list of steps: each token becomes one or more HostInput steps,
 * or a pause step whose wait_ticks is non-zero. Quoted text is typed through a TerminalInputParser
 * that treats line feed as Enter. Dump names are kept apart, and the step carries the name's index
 * in x. Next and Ready then share next_, waiting_ and wait_started_: Next starts a pause the first
 * time it reaches it, and Ready gives the same answer without changing that state.
 */
#include "input_script.h"

#include <algorithm>
#include <cctype>
#include <map>

#include "terminal_input_parser.h"

namespace velkore::machine {
namespace {

using keyboard::KeyKind;
using keyboard::Keystroke;
using keyboard::NamedKey;

std::string Upper(std::string_view text) {
  std::string upper(text);
  // The character goes through unsigned char so that bytes from 80h up are valid arguments to
  // toupper.
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return upper;
}

bool NamedKeyByName(const std::string& name, NamedKey& key) {
  // The table is built on first use. F1 to F12 are taken as consecutive NamedKey values, so "F5"
  // is kF1 + 4.
  static const std::map<std::string, NamedKey> kNames = [] {
    std::map<std::string, NamedKey> names = {
        {"ESC", NamedKey::kEscape},    {"ESCAPE", NamedKey::kEscape},
        {"ENTER", NamedKey::kEnter},   {"BACKSPACE", NamedKey::kBackspace},
        {"TAB", NamedKey::kTab},       {"UP", NamedKey::kUp},
        {"DOWN", NamedKey::kDown},     {"LEFT", NamedKey::kLeft},
        {"RIGHT", NamedKey::kRight},   {"HOME", NamedKey::kHome},
        {"END", NamedKey::kEnd},       {"PGUP", NamedKey::kPageUp},
        {"PGDN", NamedKey::kPageDown}, {"INS", NamedKey::kInsert},
        {"DEL", NamedKey::kDelete}};
    for (int f = 1; f <= 12; ++f) {
      std::string name = "F";
      name += std::to_string(f);
      names.emplace(name, static_cast<NamedKey>(static_cast<int>(NamedKey::kF1) + f - 1));
    }
    return names;
  }();
  const auto found = kNames.find(name);
  if (found == kNames.end()) return false;
  key = found->second;
  return true;
}

// "Ctrl+Alt+X": the modifiers, then a key name or one character.
bool ParseKey(std::string_view token, Keystroke& key) {
  int modifiers = 0;
  // Requiring a character after the "+" keeps a trailing "+" as the key itself. "Ctrl++" gives
  // Ctrl with the key "+". An unknown modifier, as in "Foo+X", makes the whole token fail.
  for (std::size_t plus;
       (plus = token.find('+')) != std::string_view::npos && plus + 1 < token.size();) {
    const std::string modifier = Upper(token.substr(0, plus));
    if (modifier == "CTRL") {
      modifiers |= keyboard::kWithCtrl;
    } else if (modifier == "ALT") {
      modifiers |= keyboard::kWithAlt;
    } else if (modifier == "SHIFT") {
      modifiers |= keyboard::kWithShift;
    } else {
      return false;
    }
    token.remove_prefix(plus + 1);
  }
  const std::string name = Upper(token);
  NamedKey named{};
  // The length test uses the token, not its upper-case copy, so without modifiers "Q" and "q" stay
  // different characters.
  if (token.size() == 1) {
    // "Ctrl+Q" means the Q key: with modifiers a letter's case says nothing.
    const auto c = static_cast<unsigned char>(token[0]);
    key = keyboard::CharacterKey(static_cast<std::uint8_t>(modifiers != 0 ? std::tolower(c) : c),
                                 modifiers);
  } else if (name == "SPACE") {
    key = keyboard::CharacterKey(' ', modifiers);
  } else if (NamedKeyByName(name, named)) {
    key = keyboard::NamedKeystroke(named, modifiers);
  } else {
    return false;
  }
  return true;
}

// "C,R" or "C,R,B" after a mouse step's colon.
bool ParseNumbers(std::string_view text, std::vector<int>& numbers) {
  // Each field starts at 0, so "1,,2" reads as 1, 0, 2. A digit arriving once a field has reached
  // 100000 fails the whole text, so fields have at most six digits and cannot overflow.
  numbers.assign(1, 0);
  for (char c : text) {
    if (c == ',') {
      numbers.push_back(0);
    } else if (c >= '0' && c <= '9' && numbers.back() < 100000) {
      numbers.back() = numbers.back() * 10 + (c - '0');
    } else {
      return false;
    }
  }
  return !text.empty() && text.back() != ',';
}

}  // namespace

InputScript InputScript::Parse(std::string_view text, std::vector<std::string>& errors) {
  InputScript script;
  auto add = [&script](const HostInput& input) { script.steps_.push_back(Step{input, 0}); };
  std::size_t at = 0;
  while (at < text.size()) {
    const char c = text[at];
    if (std::isspace(static_cast<unsigned char>(c))) {
      ++at;
    } else if (c == '#') {
      // A comment on the last line has no newline; the min turns npos into the text's end.
      at = std::min(text.find('\n', at), text.size());
    } else if (c == '"') {
      std::string typed;
      for (++at; at < text.size() && text[at] != '"'; ++at) {
        // A backslash takes the next character literally. An unclosed quote types everything to
        // the end of the text.
        if (text[at] == '\\' && at + 1 < text.size()) ++at;
        typed += text[at];
      }
      ++at;
      // The characters go through the parser of a plain byte stream, which reads UTF-8.
      std::vector<HostInput> keys;
      TerminalInputParser parser(true);
      parser.Feed(typed, {}, keys);
      // Ending the input at once makes a trailing ESC in the text the Escape key instead of
      // leaving it pending.
      parser.Tick({}, keys, true);
      for (const HostInput& key : keys) add(key);
    } else {
      std::size_t end = at;
      while (end < text.size() && !std::isspace(static_cast<unsigned char>(text[end]))) ++end;
      const std::string_view token = text.substr(at, end - at);
      at = end;
      const std::string upper = Upper(token);
      const std::size_t colon = token.find(':');
      // With no colon, substr takes the whole token, so the verb is the entire upper-cased token.
      const std::string verb = upper.substr(0, colon);
      std::vector<int> numbers;
      const bool have_numbers =
          colon != std::string_view::npos && ParseNumbers(token.substr(colon + 1), numbers);
      Keystroke key;
      // The name comes from the token, not the upper-cased copy, so it keeps its case. "dump:"
      // with nothing after it is an error.
      if (verb == "DUMP" && colon != std::string_view::npos && colon + 1 < token.size()) {
        HostInput dump{HostInput::Kind::kDump};
        dump.x = static_cast<int>(script.dump_names_.size());
        script.dump_names_.emplace_back(token.substr(colon + 1));
        add(dump);
      } else if (verb == "WAIT" && have_numbers && numbers.size() == 1) {
        // A wait of 0 becomes 1 tick, because a zero wait_ticks marks an input step.
        script.steps_.push_back(Step{{}, static_cast<std::uint32_t>(std::max(numbers[0], 1))});
      } else if (verb == "MOUSE" && have_numbers && (numbers.size() == 2 || numbers.size() == 3)) {
        add(HostInput::MouseCell(numbers[0], numbers[1],
                             static_cast<std::uint16_t>(numbers.size() == 3 ? numbers[2] : 0)));
      } else if (verb == "CLICK" && have_numbers && numbers.size() == 2) {
        // Buttons 1 then 0 give a left press and its release over the same cell.
        add(HostInput::MouseCell(numbers[0], numbers[1], 1));
        add(HostInput::MouseCell(numbers[0], numbers[1], 0));
      } else if (upper == "CAPSLOCK") {
        add(HostInput{HostInput::Kind::kCapsLock});
      } else if (upper == "CLOSE") {
        add(HostInput{HostInput::Kind::kClose});
      } else if (upper == "BREAK") {
        add(HostInput::Key(
            Keystroke{0, keyboard::ShiftFlags(keyboard::kWithCtrl), KeyKind::kCtrlBreak}));
      } else if (upper == "PRTSC") {
        add(HostInput::Key(Keystroke{0x3700, 0, KeyKind::kPrintScreen}));
      } else if (upper == "SYSREQ") {
        add(HostInput::Key(Keystroke{0, 0, KeyKind::kSysReqPress}));
        add(HostInput::Key(Keystroke{0, 0, KeyKind::kSysReqRelease}));
      } else if (colon == std::string_view::npos && ParseKey(token, key)) {
        add(HostInput::Key(key));
      } else {
        errors.emplace_back(token);
      }
    }
  }
  return script;
}

const std::string& InputScript::DumpName(const HostInput& dump) const {
  // at() throws when x is not the index of a stored name.
  return dump_names_.at(static_cast<std::size_t>(dump.x));
}

bool InputScript::Ready(std::uint32_t now_ticks) const {
  // When the running wait is over, the loop moves on, and the following step decides, as Next
  // would go on to it in the same call.
  for (std::size_t i = next_; i < steps_.size(); ++i) {
    if (steps_[i].wait_ticks == 0) return true;
    // A wait not begun yet begins now; one that is running may be over.
    if (i != next_ || !waiting_) return false;
    if (now_ticks >= wait_started_ && now_ticks - wait_started_ < steps_[i].wait_ticks)
      return false;
  }
  return false;
}

bool InputScript::Next(std::uint32_t now_ticks, HostInput& input) {
  while (next_ < steps_.size()) {
    const Step& step = steps_[next_];
    if (step.wait_ticks == 0) {
      input = step.input;
      ++next_;
      return true;
    }
    // Example: at tick 100, wait:2 starts. At tick 101 the elapsed count is 1, so Next returns
    // false. At tick 102 it is 2, so the wait ends.
    if (!waiting_) {
      waiting_ = true;
      wait_started_ = now_ticks;
    }
    // A count that went back passed midnight: the wait is over.
    if (now_ticks >= wait_started_ && now_ticks - wait_started_ < step.wait_ticks) return false;
    waiting_ = false;
    // The loop goes on, so the step after a finished wait is given in this same call.
    ++next_;
  }
  return false;
}

}  // namespace velkore::machine
