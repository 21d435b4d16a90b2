// The colour registers, the fader, the ROM font addresses, the speaker and its tunes.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

#include "events.h"
#include "machine_clock.h"
#include "machine_detect.h"
#include "machine_fixture.h"
#include "palette.h"
#include "pc_memory.h"
#include "pit.h"
#include "sound.h"
#include "timer.h"
#include "vga.h"

namespace suite_test {
namespace {

using namespace velkore;
namespace clock = machine::clock;

class PaletteTest : public MachineTest {
 protected:
  void SetUp() override {
    MachineTest::SetUp();
    clock::SetRate(50);  // eight ticks of fading in a fraction of a second
  }
};

std::array<std::uint8_t, 768> SomePalette() {
  std::array<std::uint8_t, 768> palette{};
  for (std::size_t i = 0; i < palette.size(); ++i) palette[i] = static_cast<std::uint8_t>(i * 7 % 64);
  return palette;
}

std::array<std::uint8_t, 768> Dac() {
  std::array<std::uint8_t, 768> dac{};
  GetDacBlock(0, 256, dac.data());
  return dac;
}

TEST_F(PaletteTest, FadesEndOnThePaletteAndOnBlackAfterEightTicks) {
  const auto palette = SomePalette();
  const std::int64_t start = machine::timer::RunningTicks();
  FadeIn(0, 256, palette.data());
  EXPECT_EQ(Dac(), palette);
  EXPECT_GE(machine::timer::RunningTicks() - start, 9);  // a boundary, then a tick a step
  FadeOut(0, 256, palette.data());
  EXPECT_EQ(Dac(), (std::array<std::uint8_t, 768>{}));
}

TEST_F(PaletteTest, AFadeOfSomeColoursTouchesNoOther) {
  const auto before = Dac();
  const auto palette = SomePalette();
  FadeOut(16, 16, palette.data());
  const auto after = Dac();
  for (int colour = 0; colour < 256; ++colour) {
    const bool faded = colour >= 16 && colour < 32;
    for (int c = 0; c < 3; ++c) {
      EXPECT_EQ(after[colour * 3 + c], faded ? 0 : before[colour * 3 + c]) << colour;
    }
  }
}

TEST_F(PaletteTest, PaletteRegistersAndRomFonts) {
  std::array<std::uint8_t, 17> registers{};
  GetPaletteRegisters(registers.data());
  // Mode 3's attribute palette: the EGA colours, brown at 14h, the bright ones from 38h.
  EXPECT_EQ(registers, (std::array<std::uint8_t, 17>{0, 1, 2, 3, 4, 5, 0x14, 7, 0x38, 0x39, 0x3A,
                                                      0x3B, 0x3C, 0x3D, 0x3E, 0x3F, 0}));
  // The 8x16 ROM font is the one a text mode loads into the character generator.
  const std::uint8_t* rom16 = machine::FarPointer(RomFontPointer(4));
  const auto& block0 = machine::vga::State().font[0];
  EXPECT_EQ(std::memcmp(rom16 + 'A' * 16, &block0['A' * 32], 16), 0);
  // The 8x8 font's upper half follows on from its lower half.
  EXPECT_EQ(RomFontPointer(2) - RomFontPointer(1), 128u * 8);
}

class SoundTest : public EventsTest {
 protected:
  void SetUp() override {
    EventsTest::SetUp();
    clock::SetRate(50);
    IdleHook = IdleRoutine;
    StartEventScheduler();
    StartSound();
  }
  // Plays a tune as a program does and notes what the speaker does at each step.
  std::vector<double> Play(const char* tune) {
    std::vector<double> heard;
    ClearEvents();
    PlayTones(ShortText(tune));
    TEvent e;
    while (TonePlaying()) {
      GetEvent(e);
      if (e.What == EventSystem && e.System.Code == kToneEvent) {
        ToneStep();
        heard.push_back(machine::pit::SpeakerFrequency());
      }
    }
    return heard;
  }
};

TEST_F(SoundTest, TunesPlayNoteByNoteAndEndSilent) {
  const double a = 1193182.0 / (1193180 / 440), high = 1193182.0 / (1193180 / 880);
  EXPECT_EQ(Play("440:2, 0 :1,880:1"), (std::vector<double>{a, 0, high, 0}));
  EXPECT_EQ(Play("0:4"), (std::vector<double>{0, 0}));
  // A note without ":" ends the tune silently; what follows is not played.
  EXPECT_EQ(Play("440:1,500,880:1"), (std::vector<double>{a, 0}));
  // Frequencies the timer cannot make are clamped; garbage is silence.
  EXPECT_EQ(Play("5:1"), (std::vector<double>{1193182.0 / (1193180 / 19), 0}));
  EXPECT_EQ(Play("x:y,:"), (std::vector<double>{0, 0}));
}

TEST_F(SoundTest, DisabledSoundStillPostsTheFirstEventButPlaysNothing) {
  DisableSound();
  ClearEvents();
  PlayTones(ShortText("440:1"));
  EXPECT_FALSE(TonePlaying());
  TEvent e;
  GetEvent(e);
  ASSERT_EQ(e.What, EventSystem);
  EXPECT_EQ(e.System.Code, kToneEvent);
  ToneStep();
  EXPECT_EQ(machine::pit::SpeakerFrequency(), 0);
}

TEST_F(SoundTest, DelayWaitsItsTimeOnTheMachinesClock) {
  const std::int64_t start = clock::Now();
  Delay(1000);
  EXPECT_GE(clock::Now() - start, 1'024'000'000);
}

}  // namespace
}  // namespace suite_test
