#include "sdl_keys.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace velkore::machine::sdl_keys {
namespace {

using keyboard::KeyKind;
using keyboard::Keystroke;

SDL_Keysym Key(SDL_Keycode sym, Uint16 mod = KMOD_NONE,
               SDL_Scancode place = SDL_SCANCODE_UNKNOWN) {
  SDL_Keysym keysym{};
  keysym.sym = sym;
  keysym.mod = mod;
  keysym.scancode = place;
  return keysym;
}

struct KeystrokeCase {
  std::string name;
  SDL_Keysym keysym;
  std::optional<Keystroke> expected;  // nullopt: the key types nothing alone
};

// The flags word's bits for the keys held: Ctrl and Alt also say which of the two.
constexpr std::uint16_t kRightShift = 0x01, kLeftShift = 0x02, kLeftCtrl = 0x0104,
                        kLeftAlt = 0x0208;

const std::vector<KeystrokeCase> kKeystrokes = {
    {"Letter", Key('a'), Keystroke{0x1E61, 0}},
    {"LeftShiftLetter", Key('a', KMOD_LSHIFT), Keystroke{0x1E41, kLeftShift}},
    {"RightShiftLetter", Key('a', KMOD_RSHIFT), Keystroke{0x1E41, kRightShift}},
    {"CtrlLetter", Key('a', KMOD_LCTRL), Keystroke{0x1E01, kLeftCtrl}},
    {"AltLetter", Key('a', KMOD_LALT), Keystroke{0x1E00, kLeftAlt}},
    {"Escape", Key(SDLK_ESCAPE), Keystroke{0x011B, 0}},
    {"Enter", Key(SDLK_RETURN), Keystroke{0x1C0D, 0}},
    {"F1", Key(SDLK_F1), Keystroke{0x3B00, 0}},
    {"ShiftF1", Key(SDLK_F1, KMOD_LSHIFT), Keystroke{0x5400, kLeftShift}},
    {"AltF1", Key(SDLK_F1, KMOD_LALT), Keystroke{0x6800, kLeftAlt}},
    // The grey cursor keys of the enhanced keyboard carry E0h as their character.
    {"Up", Key(SDLK_UP), Keystroke{0x48E0, 0}},
    {"KeypadEightIsUpWithoutNumLock", Key(SDLK_KP_8), Keystroke{0x48E0, 0}},
    {"PrintScreen", Key(SDLK_PRINTSCREEN), Keystroke{0x3700, 0, KeyKind::kPrintScreen}},
    {"AltPrintScreenIsSysReq", Key(SDLK_PRINTSCREEN, KMOD_LALT),
     Keystroke{0, 0, KeyKind::kSysReqPress}},
    {"CtrlPauseIsBreak", Key(SDLK_PAUSE, KMOD_LCTRL), Keystroke{0, kLeftCtrl, KeyKind::kCtrlBreak}},
    {"PauseAloneTypesNothing", Key(SDLK_PAUSE), std::nullopt},
    {"ShiftKeyAloneTypesNothing", Key(SDLK_LSHIFT, KMOD_LSHIFT), std::nullopt},
};

class SdlKeystroke : public testing::TestWithParam<KeystrokeCase> {};

TEST_P(SdlKeystroke, IsThePcKeystroke) {
  const std::optional<Keystroke> key = PcKeystroke(GetParam().keysym);
  ASSERT_EQ(GetParam().expected.has_value(), key.has_value());
  if (!key) return;
  EXPECT_EQ(GetParam().expected->code, key->code);
  EXPECT_EQ(GetParam().expected->shift, key->shift);
  EXPECT_EQ(GetParam().expected->kind, key->kind);
}

INSTANTIATE_TEST_SUITE_P(Keys, SdlKeystroke, testing::ValuesIn(kKeystrokes),
                         [](const auto& info) { return info.param.name; });

TEST(SdlKeys, TheKeypadTypesDigitsWhileNumLockIsOn) {
  const std::optional<Keystroke> key = PcKeystroke(Key(SDLK_KP_8, KMOD_NUM));
  ASSERT_TRUE(key);
  EXPECT_EQ('8', key->code & 0xFF);
}

TEST(SdlKeys, ALetterOfAnotherLayoutTypesItsCodePageCharacter) {
  // e acute is 82h in code page 437.
  const std::optional<Keystroke> key = PcKeystroke(Key(0xE9));
  ASSERT_TRUE(key);
  EXPECT_EQ(0x82, key->code & 0xFF);
}

TEST(SdlKeys, TypedTextTakesTheScanCodeOfItsKey) {
  // A character of another layout on the US apostrophe's place gets that key's scan code.
  EXPECT_EQ(0x28, TypingScan(Key(0xE4, KMOD_NONE, SDL_SCANCODE_APOSTROPHE)));
  EXPECT_EQ(0x1E, TypingScan(Key('a', KMOD_NONE, SDL_SCANCODE_A)));
  // Caps Lock on: the BIOS swaps the letter's case again, so the keystroke carries the
  // case that swaps back to the text's.
  EXPECT_EQ(0x1E61, TypedWithKey(U'A', 0x1E, 0, true)->code);
  EXPECT_EQ(0x1E41, TypedWithKey(U'A', 0x1E, 0, false)->code);
  EXPECT_FALSE(TypedWithKey(U'\u4E2D', 0x1E, 0, false));  // no glyph for it
}

TEST(SdlKeys, ButtonsTakeTheDriversBits) {
  EXPECT_EQ(1, ButtonBit(SDL_BUTTON_LEFT));
  EXPECT_EQ(2, ButtonBit(SDL_BUTTON_RIGHT));
  EXPECT_EQ(4, ButtonBit(SDL_BUTTON_MIDDLE));
  EXPECT_EQ(0, ButtonBit(SDL_BUTTON_X1));
}

TEST(SdlKeys, AltGrIsRightAltOrCtrlWithAlt) {
  EXPECT_TRUE(MaybeAltGr(KMOD_RALT));
  EXPECT_TRUE(MaybeAltGr(KMOD_LCTRL | KMOD_LALT));
  EXPECT_FALSE(MaybeAltGr(KMOD_LALT));
  EXPECT_EQ(KMOD_LSHIFT, WithoutCtrlAndAlt(KMOD_LSHIFT | KMOD_RALT | KMOD_LCTRL));
}

}  // namespace
}  // namespace velkore::machine::sdl_keys
