// The display state a program leaves for the next one: its file's bytes, what is refused,
// where it is kept, and the Linux console's map of code page 437.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "bios_data_area.h"
#include "display_state.h"
#include "linux_console_font.h"
#include "vga.h"
#include "video_bios.h"

namespace {

using namespace velkore::machine;
namespace bda = velkore::machine::bda;

class DisplayState : public testing::Test {
 protected:
  void SetUp() override { video::PowerOn(); }
};

// A display that differs from power-on in every part the state keeps.
void ChangeEverything() {
  std::vector<std::uint8_t> glyphs(256 * 8, 0x5A);
  video::LoadUserFont(glyphs.data(), 8, 256, 0, 0, true);
  video::SetPaletteRegister(3, 0x2A);
  const std::uint8_t dac[3] = {1, 2, 3};
  video::SetDacBlock(200, 1, dac);
  video::SetBlink(false);
  video::SetCursorShape(0x0102);
}

TEST_F(DisplayState, AppliedStateIsTheDisplayItWasTakenFrom) {
  ChangeEverything();
  const std::vector<std::uint8_t> kept = display_state::Encode();
  video::PowerOn();
  ASSERT_NE(display_state::Encode(), kept);
  ASSERT_TRUE(display_state::Apply(kept));
  EXPECT_EQ(display_state::Encode(), kept);
  EXPECT_EQ(bda::Word(bda::kCharHeight), 8);
  EXPECT_EQ(bda::Byte(bda::kRowsMinusOne), 49);
  EXPECT_EQ(vga::State().font[0][0x41 * 32 + 7], 0x5A);
  EXPECT_EQ(vga::ReadCrtc(vga::kCrtcMaxScanLine), 7);
}

TEST_F(DisplayState, DamagedStatesAreRefusedAndChangeNothing) {
  ChangeEverything();
  const std::vector<std::uint8_t> good = display_state::Encode();
  struct Damage {
    const char* name;
    std::size_t at;  // byte changed to `value`; past the end: the size changes instead
    std::uint8_t value;
  };
  // Offsets: magic 0-7, version 8, mode 9, height 10, cursor 11-12, control 13, flags 14,
  // palette 15-30, overscan 31, DAC 32-799, font 800 on.
  const Damage damages[] = {
      {"magic", 0, 'X'},          {"version", 8, 2},       {"mode 4", 9, 4},
      {"mode 80h", 9, 0x83},      {"height 0", 10, 0},     {"height 33", 10, 33},
      {"flags", 14, 0x08},        {"palette 64", 20, 64},  {"DAC 64", 500, 64},
  };
  video::PowerOn();
  const std::vector<std::uint8_t> fresh = display_state::Encode();
  for (const Damage& d : damages) {
    SCOPED_TRACE(d.name);
    std::vector<std::uint8_t> bytes = good;
    bytes[d.at] = d.value;
    EXPECT_FALSE(display_state::Apply(bytes));
    EXPECT_EQ(display_state::Encode(), fresh);
  }
  for (std::size_t size : {std::size_t{0}, good.size() - 1, good.size() + 1}) {
    std::vector<std::uint8_t> bytes = good;
    bytes.resize(size);
    EXPECT_FALSE(display_state::Apply(bytes)) << size;
  }
  std::vector<std::uint8_t> graphics = good;
  graphics[9] = 0x13;
  graphics[10] = 16;
  EXPECT_FALSE(display_state::Apply(graphics)) << "mode 13h has 8 lines";
  graphics[10] = 8;
  EXPECT_TRUE(display_state::Apply(graphics));
  EXPECT_EQ(bda::Byte(bda::kVideoMode), 0x13);
}

TEST(DisplayStatePlace, FileNamesAndSettings) {
  EXPECT_EQ(display_state::FileNameForTerminal("display-", "/dev/pts/3"), "display-pts-3");
  EXPECT_EQ(display_state::FileNameForTerminal("console-font-", "/dev/tty2"), "console-font-tty2");
  setenv("VPC_MACHINE_STATE", "/somewhere/state", 1);
  EXPECT_EQ(display_state::StatePath(), "/somewhere/state");
  setenv("VPC_MACHINE_STATE", "off", 1);
  EXPECT_EQ(display_state::StatePath(), "");
  unsetenv("VPC_MACHINE_STATE");
}

TEST(LinuxConsoleFont, MapGivesEachCharacterItsCodePage437Glyph) {
  const std::vector<ConsoleMapEntry> map = Cp437ConsoleMap();
  ASSERT_EQ(map.size(), 255u);
  const auto glyph_of = [&](char16_t c) {
    for (const ConsoleMapEntry& e : map) {
      if (e.unicode == c) return int{e.glyph};
    }
    return -1;
  };
  EXPECT_EQ(glyph_of(u'A'), 0x41);
  EXPECT_EQ(glyph_of(u'\u263A'), 0x01);  // white smiling face
  EXPECT_EQ(glyph_of(u'\u2554'), 0xC9);  // double down and right
  EXPECT_EQ(glyph_of(u'\u00A0'), 0xFF);
  EXPECT_EQ(glyph_of(u'\0'), -1);
}

}  // namespace
