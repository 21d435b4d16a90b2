// The browser's key events as the PC's keystrokes: the key's place gives the scan code,
// the user's layout the character, as in the window.
#include "web_keys.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace velkore::machine::web_keys {
namespace {

using keyboard::KeyKind;
using keyboard::Keystroke;

// The flags word's bits for the keys held: Ctrl and Alt also say which of the two.
constexpr std::uint16_t kRightShift = 0x01, kLeftShift = 0x02, kLeftCtrl = 0x0104,
                        kLeftAlt = 0x0208;

struct KeyCase {
  std::string name;
  BrowserKey key;
  std::optional<Keystroke> expected;  // nullopt: the key types nothing alone
};

const std::vector<KeyCase> kKeys = {
    {"Letter", {"KeyA", "a"}, Keystroke{0x1E61, 0}},
    {"LeftShiftLetter", {"KeyA", "A", true}, Keystroke{0x1E41, kLeftShift}},
    {"RightShiftLetter", {"KeyA", "A", true, false, false, true}, Keystroke{0x1E41, kRightShift}},
    {"CtrlLetter", {"KeyA", "a", false, true}, Keystroke{0x1E01, kLeftCtrl}},
    {"AltLetter", {"KeyX", "x", false, false, true}, Keystroke{0x2D00, kLeftAlt}},
    {"Escape", {"Escape", "Escape"}, Keystroke{0x011B, 0}},
    {"Enter", {"Enter", "Enter"}, Keystroke{0x1C0D, 0}},
    {"F1", {"F1", "F1"}, Keystroke{0x3B00, 0}},
    {"ShiftF1", {"F1", "F1", true}, Keystroke{0x5400, kLeftShift}},
    // The grey cursor keys of the enhanced keyboard carry E0h as their character.
    {"Up", {"ArrowUp", "ArrowUp"}, Keystroke{0x48E0, 0}},
    {"KeypadEightIsUpWithoutNumLock", {"Numpad8", "ArrowUp"}, Keystroke{0x48E0, 0}},
    // A French layout: the place gives the scan code, the layout the character.
    {"LayoutLetterOnAnotherPlace", {"KeyQ", "a"}, Keystroke{0x1061, 0}},
    {"LayoutCharacterInCodePage437", {"Digit2", "é"}, Keystroke{0x0382, 0}},
    {"AltGrCharacter", {"Digit0", "@", false, true, true}, Keystroke{0x0B40, 0}},
    {"CharacterOutsideCodePage437", {"KeyE", "€", false, true, true}, std::nullopt},
    {"DeadKeyWaits", {"BracketLeft", "Dead"}, std::nullopt},
    {"ShiftAloneTypesNothing", {"ShiftLeft", "Shift", true}, std::nullopt},
    {"CtrlPauseIsBreak", {"Pause", "Pause", false, true}, Keystroke{0, kLeftCtrl, KeyKind::kCtrlBreak}},
    {"AltPrintScreenIsSysReq", {"PrintScreen", "PrintScreen", false, false, true},
     Keystroke{0, 0, KeyKind::kSysReqPress}},
};

class WebKey : public testing::TestWithParam<KeyCase> {};

TEST_P(WebKey, IsThePcKeystroke) {
  const KeyResult result = Translate(GetParam().key);
  EXPECT_FALSE(result.caps_lock);
  ASSERT_EQ(result.keystroke.has_value(), GetParam().expected.has_value());
  if (!result.keystroke) return;
  EXPECT_EQ(result.keystroke->code, GetParam().expected->code);
  EXPECT_EQ(result.keystroke->shift, GetParam().expected->shift);
  EXPECT_EQ(result.keystroke->kind, GetParam().expected->kind);
}

INSTANTIATE_TEST_SUITE_P(Cases, WebKey, testing::ValuesIn(kKeys),
                         [](const auto& info) { return info.param.name; });

TEST(WebKeys, CapsLockTogglesAndTypesNothing) {
  const KeyResult result = Translate({"CapsLock", "CapsLock"});
  EXPECT_TRUE(result.caps_lock);
  EXPECT_FALSE(result.keystroke.has_value());
}

}  // namespace
}  // namespace velkore::machine::web_keys
