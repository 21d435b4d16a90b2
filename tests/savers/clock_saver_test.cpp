// CLOCKSAV's digits, scales, palette and the "S" key.
#include "clock_saver.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "dos_system.h"
#include "machine_fixture.h"
#include "mode13.h"
#include "palette.h"
#include "random_numbers.h"

namespace {

using namespace velkore;

class ClockSaverTest : public suite_test::MachineTest {};

// The smallest rectangle holding every pixel that is not 0.
struct Box {
  int left = 320, top = 200, right = -1, bottom = -1;
};
Box DrawnBox(const std::uint8_t* pixels) {
  Box box;
  for (int y = 0; y < kPictureHeight; ++y) {
    for (int x = 0; x < kPictureWidth; ++x) {
      if (pixels[y * kPictureWidth + x] == 0) continue;
      box = {std::min(box.left, x), std::min(box.top, y), std::max(box.right, x),
             std::max(box.bottom, y)};
    }
  }
  return box;
}

int CellCount(const GlyphRows& rows) {
  int n = 0;
  for (std::uint32_t row : rows) n += __builtin_popcount(row);
  return n;
}

TEST(ClockGlyphs, BarsAndWidths) {
  const GlyphRows eight = ClockGlyph('8');
  EXPECT_EQ(eight[0], 0x1FFFEu);         // top bar row 0: columns 1-16
  EXPECT_EQ(eight[10], 0x1FFFEu);        // middle bar's widest row
  EXPECT_EQ(eight[20], 0x1FFFEu);        // bottom bar row 20
  EXPECT_EQ(eight[4], 0x7u | 0x38000u);  // side bars 3 wide at both edges, nothing between
  // "2" lacks row 9 column 2, "4" row 11 column 2; the rest of those rows as in "8".
  EXPECT_EQ(ClockGlyph('2')[9] & 0x4u, 0u);
  EXPECT_EQ(ClockGlyph('3')[9] & 0x4u, 0x4u);
  EXPECT_EQ(ClockGlyph('4')[11] & 0x4u, 0u);
  EXPECT_EQ(ClockGlyph('9')[20], 0u);  // no bottom bar
  EXPECT_EQ(ClockGlyph('1')[0], 0u);   // no top bar
  const GlyphRows colon = ClockGlyph(':');
  EXPECT_EQ(CellCount(colon), 24);
  EXPECT_EQ(colon[6], 0x3Cu);
  EXPECT_EQ(CellCount(ClockGlyph('x')), 0);
  EXPECT_EQ(GlyphAdvance('0'), 20);
  EXPECT_EQ(GlyphAdvance(':'), 8);
  EXPECT_EQ(GlyphAdvance('x'), 4);
  // Every digit differs from every other.
  std::set<GlyphRows> digits;
  for (char c = '0'; c <= '9'; ++c) digits.insert(ClockGlyph(c));
  EXPECT_EQ(digits.size(), 10u);
}

// A saver whose clock stands at (10, 10) in colour 9 on black, measured, with no jump
// due at the next redraw.
void PlaceClock(TClockSaver& saver) {
  std::memset(saver.BackBuffer, 0, kPicturePixels);
  saver.ClockColour = 9;
  saver.TextWidth = 136;
  saver.ClockX = saver.ClockY = 10;
  saver.MoveCountdown = 5;
}

TEST_F(ClockSaverTest, TimeIsEightGlyphs136CellsWide) {
  EXPECT_EQ(ClockText(9, 5, 7).View(), "09:05:07");
  TClockSaver saver(0);
  PlaceClock(saver);
  saver.ShowTime(ClockText(9, 5, 7));
  EXPECT_EQ(saver.TextWidth, 136);
  const Box box = DrawnBox(saver.BackBuffer);
  // From the first "0"'s left bar (column 0) to the "7"'s right bar (116 + 17); the
  // glyphs are 21 rows high.
  EXPECT_EQ(box.left, 10);
  EXPECT_EQ(box.right, 10 + 133);
  EXPECT_EQ(box.top, 10);
  EXPECT_EQ(box.bottom, 10 + 20);
}

TEST_F(ClockSaverTest, SameTextDrawsNothingNewTextWipesTheOld) {
  TClockSaver saver(0);
  PlaceClock(saver);
  saver.ShowTime("00:00:00");
  const auto at = [&](int x, int y) { return saver.BackBuffer[(10 + y) * kPictureWidth + 10 + x]; };
  ASSERT_NE(at(116, 5), 0);  // the last "0"'s left bar
  saver.BackBuffer[0] = 99;
  saver.ShowTime("00:00:00");
  EXPECT_EQ(saver.BackBuffer[0], 99);  // not even the wipe ran
  saver.ShowTime("00:00:01");
  EXPECT_EQ(at(116, 5), 0);
  EXPECT_NE(at(116 + 17, 5), 0);  // the "1"'s right bar
  EXPECT_EQ(saver.MoveCountdown, 3);
}

TEST_F(ClockSaverTest, ScaleThreeIs272By63WithTheLeftEdgeFrom0To47) {
  TClockSaver saver(3);
  saver.ShowTime("00:00:00");
  EXPECT_EQ(saver.CurrentScale, 3);
  EXPECT_EQ(saver.CellW * saver.TextWidth, 272);
  EXPECT_EQ(21 * saver.CellH, 63);
  std::set<int> lefts;
  for (int i = 0; i < 5000; ++i) {
    saver.NewPosition();
    ASSERT_LE(saver.ClockY, 200 - 63 - 1);
    lefts.insert(saver.ClockX);
  }
  EXPECT_EQ(*lefts.begin(), 0);
  EXPECT_EQ(*lefts.rbegin(), 47);
}

TEST_F(ClockSaverTest, OutOfRangeScalesActAsThree) {
  for (int requested : {7, 4, -1}) {
    TClockSaver saver(requested);
    saver.ShowTime("01:02:03");
    EXPECT_EQ(saver.CurrentScale, 3) << requested;
    const int x = saver.ClockX, y = saver.ClockY, colour = saver.ClockColour;
    saver.MoveCountdown = 5;
    saver.ShowTime("01:02:04");
    EXPECT_EQ(std::tie(saver.ClockX, saver.ClockY, saver.ClockColour), std::tie(x, y, colour))
        << requested << ": the next second neither moves nor recolours the clock";
  }
}

TEST_F(ClockSaverTest, SKeyStepsTheScaleRoundAndIsConsumed) {
  TClockSaver saver(1);
  std::vector<int> seen;
  for (char key : {'S', 's', 'S', 's'}) {
    TEvent e{};
    e.What = EventKey;
    e.Keyboard.Key = static_cast<std::uint8_t>(key);
    saver.HandleEvent(e);
    EXPECT_EQ(e.What, EventNone);
    seen.push_back(saver.RequestedScale);
  }
  EXPECT_EQ(seen, (std::vector<int>{2, 3, 0, 1}));
  TEvent other{};
  other.What = EventKey;
  other.Keyboard.Key = 'x';
  saver.HandleEvent(other);
  EXPECT_EQ(other.What, EventKey);  // left to end the saver
  TClockSaver large(7);
  TEvent s{};
  s.What = EventKey;
  s.Keyboard.Key = 'S';
  large.HandleEvent(s);
  EXPECT_EQ(large.RequestedScale, 0);
}

TEST_F(ClockSaverTest, RandomPaletteKeepsEveryColourButBlackInRange) {
  TClockSaver saver(0);
  RandSeed = 4711;
  saver.LoadRandomPalette();
  std::array<std::uint8_t, 768> dac{};
  GetDacBlock(0, 256, dac.data());
  EXPECT_EQ(dac[0] | dac[1] | dac[2], 0);
  for (int colour = 1; colour < 256; ++colour) {
    const std::uint8_t* rgb = &dac[static_cast<std::size_t>(3 * colour)];
    const int sum = rgb[0] + rgb[1] + rgb[2];
    EXPECT_TRUE(rgb[0] % 4 == 0 && rgb[1] % 4 == 0 && rgb[2] % 4 == 0) << colour;
    EXPECT_TRUE(sum > 64 && sum <= 128) << colour << ": " << sum;
  }
}

TEST_F(ClockSaverTest, ColourIsNeverBlack) {
  TClockSaver saver(0);
  std::set<int> colours;
  for (int i = 0; i < 20000; ++i) {
    saver.NewColour();
    colours.insert(saver.ClockColour);
  }
  EXPECT_EQ(*colours.begin(), 1);
  EXPECT_EQ(*colours.rbegin(), 255);
}

}  // namespace

namespace {

using namespace velkore;

// The settings file beside the program, in a directory of the test's own.
class ClockSettingsTest : public suite_test::MachineTest {
 protected:
  void SetUp() override {
    MachineTest::SetUp();
    dir_ = std::filesystem::temp_directory_path() / ("clocksav_test_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir_);
    setenv("VPC_PROGRAM_DIR", dir_.c_str(), 1);
    static char name[] = "clocksav";
    static char* argv[] = {name, nullptr};
    machine::dos::RecordCommandLine(1, argv);
  }
  void TearDown() override {
    unsetenv("VPC_PROGRAM_DIR");
    std::filesystem::permissions(dir_ / "SAVERS_TEST.CFG", std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, error_);
    std::filesystem::remove_all(dir_, error_);
  }
  std::string Read() {
    std::ifstream in(dir_ / "SAVERS_TEST.CFG", std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  void Write(const std::string& text) {
    std::ofstream(dir_ / "SAVERS_TEST.CFG", std::ios::binary) << text;
  }

  std::filesystem::path dir_;
  std::error_code error_;
};

TEST_F(ClockSettingsTest, ScaleReadAndWrittenBack) {
  EXPECT_EQ(ReadClockScale(), 0);  // no file
  Write("[SAVERS_TEST]\r\n\r\n\tScale = $2 \r\n");
  EXPECT_EQ(ReadClockScale(), 2);
  Write("SCALE=\r\nSCALE=1\r\nSCALE=\r\n");  // an empty value leaves the one before
  EXPECT_EQ(ReadClockScale(), 1);
  WriteClockScale(3);
  EXPECT_EQ(Read(), "[SAVERS_TEST]\r\n\r\n\tSCALE=3\r\n");
}

TEST_F(ClockSettingsTest, UnwritableFileIsLeftAsItWas) {
  Write("SCALE=7\r\n");
  std::filesystem::permissions(dir_ / "SAVERS_TEST.CFG", std::filesystem::perms::owner_read |
                                                             std::filesystem::perms::group_read);
  EXPECT_EQ(ReadClockScale(), 7);  // a read-only file still reads
  WriteClockScale(3);
  EXPECT_EQ(Read(), "SCALE=7\r\n");
}

}  // namespace
