// The picture as images in a terminal that shows them: when the cells cannot show the
// screen exactly, and what a sixel terminal ends up showing after the first image and
// the changed parts sent after it.
#include "terminal_picture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "pc_memory.h"
#include "picture_scaling.h"
#include "rom_fonts.h"
#include "screen_fixture.h"
#include "screen_snapshot.h"
#include "sixel_decoder.h"
#include "text_screen.h"
#include "vga.h"
#include "video_bios.h"

namespace suite_test {
namespace {

using namespace velkore;
using machine::CellsShowExactly;
using machine::PictureSize;
using machine::TerminalImages;
using machine::TerminalPictureWriter;

using TerminalPictureTest = ScreenTest;

// The ROM's 8x16 font with one glyph changed, as a font designer's would be.
std::vector<std::uint8_t> EditedFont() {
  std::vector<std::uint8_t> font(machine::kRomFont8x16.begin(), machine::kRomFont8x16.end());
  font['A' * 16 + 3] ^= 0x18;
  return font;
}

TEST_F(TerminalPictureTest, CellsServeOnlyTextInTheRomFontWithoutARowScan) {
  const struct {
    const char* name;
    void (*change)();
    bool cells;
  } cases[] = {
      {"mode 3 as powered on", [] {}, true},
      {"the ROM's 8x14 font",
       [] { machine::video::LoadRomFont(machine::video::RomFont::k8x14, 0, true); }, true},
      {"the ROM's 8x8 font",
       [] { machine::video::LoadRomFont(machine::video::RomFont::k8x8, 0, true); }, true},
      {"a user font",
       [] {
         const std::vector<std::uint8_t> font = EditedFont();
         machine::video::LoadUserFont(font.data(), 16, 256, 0, 0, true);
       },
       false},
      {"a preset row scan",
       [] { machine::vga::State().crtc[machine::vga::kCrtcPresetRowScan] = 3; }, false},
      {"mode 13h", [] { machine::video::SetMode(0x13); }, false},
  };
  for (const auto& c : cases) {
    machine::video::PowerOn();
    c.change();
    EXPECT_EQ(CellsShowExactly(machine::TakeSnapshot()), c.cells) << c.name;
  }
}

// What a sixel terminal with 6 x 13 cells shows of the picture, after a stream of updates:
// 80 x 26 of them, the picture over the top 25.
struct SixelTerminal {
  static constexpr int kCellWidth = 6, kCellHeight = 13;
  SixelTerminal() { writer.SetTerminalSize(80, 26); }
  TerminalPictureWriter writer{TerminalImages::kSixel, kCellWidth, kCellHeight};
  SixelCanvas screen{80 * kCellWidth, 25 * kCellHeight, 0x123456};
  std::size_t Show(const machine::ScreenSnapshot& snapshot) {
    const std::string bytes = writer.Update(snapshot);
    DrawSixels(bytes, screen);
    return bytes.size();
  }
  // The picture as it should look: scaled to the cells, every pixel within the sixel
  // colours' rounding.
  int WrongPixels(const machine::ScreenSnapshot& snapshot) const {
    const machine::Picture picture = machine::RenderPicture(snapshot);
    std::vector<std::uint32_t> expected(screen.pixels.size());
    const machine::PixelTarget target{reinterpret_cast<std::uint8_t*>(expected.data()),
                                      screen.width * 4, screen.width, screen.height};
    machine::DrawScaled(picture, {0, 0, picture.width, picture.height},
                        {0, 0, screen.width, screen.height}, target);
    int wrong = 0;
    for (std::size_t i = 0; i < expected.size(); ++i) {
      for (const int shift : {16, 8, 0}) {
        const int d = static_cast<int>(expected[i] >> shift & 0xFF) -
                      static_cast<int>(screen.pixels[i] >> shift & 0xFF);
        if (d > 2 || d < -2) {
          ++wrong;
          break;
        }
      }
    }
    return wrong;
  }
};

TEST_F(TerminalPictureTest, ASixelTerminalShowsThePictureAndThenOnlyWhatChanged) {
  const std::vector<std::uint8_t> font = EditedFont();
  machine::video::LoadUserFont(font.data(), 16, 256, 0, 0, true);
  FillScreen('A');
  SixelTerminal terminal;
  const std::size_t first = terminal.Show(machine::TakeSnapshot());
  EXPECT_EQ(terminal.WrongPixels(machine::TakeSnapshot()), 0);
  EXPECT_EQ(terminal.Show(machine::TakeSnapshot()), 0u);  // nothing changed, nothing sent
  GotoXY(40, 20);
  TextAttr = 0x1E;
  WriteChar('A');
  const std::size_t cell = terminal.Show(machine::TakeSnapshot());
  EXPECT_EQ(terminal.WrongPixels(machine::TakeSnapshot()), 0);
  EXPECT_LT(cell * 10, first) << "a changed cell costs " << cell << " bytes, the screen " << first;
  EXPECT_FALSE(terminal.screen.malformed);
}

TEST_F(TerminalPictureTest, ModeThirteenFillsTheCellsOfTheTextScreen) {
  machine::video::SetMode(0x13);
  for (int x = 0; x < 320; ++x)
    machine::PokeByte(0xA000, static_cast<std::uint16_t>(90 * 320 + x), 4);
  SixelTerminal terminal;
  terminal.Show(machine::TakeSnapshot());
  EXPECT_EQ(terminal.WrongPixels(machine::TakeSnapshot()), 0);
  machine::PokeByte(0xA000, 199 * 320 + 319, 14);  // the last pixel, at the screen's corner
  terminal.Show(machine::TakeSnapshot());
  EXPECT_EQ(terminal.WrongPixels(machine::TakeSnapshot()), 0);
  EXPECT_FALSE(terminal.screen.malformed);
}

// The picture's size in the terminal, as its first image gives it.
PictureSize FirstImageSize(const std::string& bytes) {
  int width = 0, height = 0;
  const std::size_t sixel = bytes.find("\"1;1;");
  const std::size_t kitty = bytes.find(",s=");
  if (sixel != std::string::npos) {
    std::sscanf(bytes.c_str() + sixel, "\"1;1;%d;%d", &width, &height);
  } else if (kitty != std::string::npos) {
    std::sscanf(bytes.c_str() + kitty, ",s=%d,v=%d", &width, &height);
  }
  return {width, height};
}

// The picture takes the cells of its screen, more where they are smaller than the VGA's,
// fewer where the terminal has fewer; the last row only where an image cannot scroll the
// terminal, and there as far as xterm draws sixels. Shrunk below three quarters along
// either axis it is not legible.
TEST_F(TerminalPictureTest, ThePictureIsFittedToTheCellsAndLegibleDownToThreeQuarters) {
  struct Case {
    const char* name;
    TerminalImages images;
    bool display_mode;
    int cell_width, cell_height, columns, rows;
    PictureSize canvas;
    bool legible;
  };
  constexpr TerminalImages kSixel = TerminalImages::kSixel, kKitty = TerminalImages::kKitty;
  const Case cases[] = {
      {"VGA cells, last row kept free", kSixel, false, 9, 16, 80, 25, {720, 384}, true},
      {"VGA cells, sixel display mode", kSixel, true, 9, 16, 80, 25, {720, 390}, true},
      {"VGA cells, kitty", kKitty, false, 9, 16, 80, 25, {720, 400}, true},
      {"room to spare", kSixel, true, 9, 16, 100, 30, {720, 400}, true},
      {"xterm's 6 x 13", kSixel, true, 6, 13, 80, 24, {480, 300}, false},
      {"6 x 13, a large window", kSixel, true, 6, 13, 160, 50, {720, 403}, true},
      {"8 x 16", kSixel, true, 8, 16, 80, 25, {640, 390}, true},
      {"60 columns: three quarters", kSixel, true, 9, 16, 60, 40, {540, 400}, true},
      {"59 columns", kSixel, true, 9, 16, 59, 40, {531, 400}, false},
  };
  machine::video::PowerOn();
  const machine::ScreenSnapshot text = machine::TakeSnapshot();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TerminalPictureWriter writer(c.images, c.cell_width, c.cell_height, c.display_mode);
    writer.SetTerminalSize(c.columns, c.rows);
    EXPECT_EQ(FirstImageSize(writer.Update(text)), c.canvas);
    EXPECT_EQ(writer.Legible(text), c.legible);
  }
  // Mode 13h keeps the text screen's cells, however small.
  machine::video::SetMode(0x13);
  TerminalPictureWriter writer(TerminalImages::kSixel, 6, 13, true);
  writer.SetTerminalSize(80, 24);
  EXPECT_EQ(FirstImageSize(writer.Update(machine::TakeSnapshot())), (PictureSize{480, 300}));
  EXPECT_TRUE(writer.Legible(machine::TakeSnapshot()));
}

// Kitty's images are numbered; one wholly covered by a newer one is dropped, so the
// terminal keeps no more images than it shows.
TEST_F(TerminalPictureTest, KittyDropsTheImagesANewerOneCovers) {
  machine::video::SetMode(0x13);
  TerminalPictureWriter writer(TerminalImages::kKitty, 9, 16);
  const std::string first = writer.Update(machine::TakeSnapshot());
  EXPECT_NE(first.find("a=d,d=A"), std::string::npos);  // a clean start
  EXPECT_NE(first.find(",i=1,"), std::string::npos);
  machine::PokeByte(0xA000, 50 * 320 + 50, 4);
  const std::string second = writer.Update(machine::TakeSnapshot());
  EXPECT_NE(second.find(",i=2,"), std::string::npos);
  machine::PokeByte(0xA000, 50 * 320 + 50, 2);
  const std::string third = writer.Update(machine::TakeSnapshot());
  EXPECT_NE(third.find("a=d,d=I,q=2,i=2"), std::string::npos) << "the same pixel again";
  EXPECT_EQ(third.find("i=1\x1b"), std::string::npos) << "the whole picture stays";
  EXPECT_NE(third.find(",i=3,"), std::string::npos);
}

}  // namespace
}  // namespace suite_test
