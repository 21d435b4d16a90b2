// The video BIOS acting on the machine's video model, seen through the BIOS data area,
// video memory, the VGA registers and the headless front-end's dumps.
#include "video_bios.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>

#include "bios_data_area.h"
#include "dos_system.h"
#include "pc_memory.h"
#include "rom_fonts.h"
#include "screen_snapshot.h"
#include "vga.h"
#include "video_rom.h"

namespace suite_test {
namespace {

using namespace velkore::machine;
namespace bda = velkore::machine::bda;

class VideoBios : public testing::Test {
 protected:
  void SetUp() override { video::PowerOn(); }
};

const std::uint8_t* Glyph(int block, int code) {
  return &vga::State().font[block][code * 32];
}

struct RomFontTable {
  const std::uint8_t* bits;
  int height;
  const std::uint8_t* Glyph(int code) const { return bits + code * height; }
};

const RomFontTable kRomFontTables[] = {
    {kRomFont8x8.data(), 8}, {kRomFont8x14.data(), 14}, {kRomFont8x16.data(), 16}};

TEST_F(VideoBios, RomFontsHoldCodePage437Glyphs) {
  for (const RomFontTable& font : kRomFontTables) {
    SCOPED_TRACE(font.height);
    const auto glyph = [&](int code) { return font.Glyph(code); };
    EXPECT_TRUE(std::all_of(glyph(0), glyph(1), [](std::uint8_t b) { return b == 0; }));
    EXPECT_TRUE(std::all_of(glyph(' '), glyph(' ' + 1), [](std::uint8_t b) { return b == 0; }));
    // DBh is the full block; C4h a horizontal line across the whole cell; B3h a
    // vertical line on every scan line.
    EXPECT_TRUE(std::all_of(glyph(0xDB), glyph(0xDC), [](std::uint8_t b) { return b == 0xFF; }));
    EXPECT_TRUE(std::any_of(glyph(0xC4), glyph(0xC5), [](std::uint8_t b) { return b == 0xFF; }));
    EXPECT_TRUE(std::all_of(glyph(0xB3), glyph(0xB4), [](std::uint8_t b) { return b != 0; }));
    // Every code from 01h to FEh other than the space has dots.
    for (int code = 1; code < 0xFF; ++code) {
      if (code == ' ') continue;
      EXPECT_TRUE(std::any_of(glyph(code), glyph(code + 1), [](std::uint8_t b) { return b != 0; }))
          << "code " << code;
    }
  }
  EXPECT_EQ(kRomAlternate9x16[0], 0);  // the alternate tables end at once
}

// Code page 437 repeats no shape but the blank one (00h, 20h, FFh): a double frame
// must not look like a single one, a triangle not like an arrow.
TEST_F(VideoBios, RomFontGlyphsAreAllDifferentButTheBlanks) {
  const auto blank = [](int code) { return code == 0 || code == 0x20 || code == 0xFF; };
  for (const RomFontTable& font : kRomFontTables) {
    SCOPED_TRACE(font.height);
    for (int a = 0; a < 256; ++a) {
      for (int b = a + 1; b < 256; ++b) {
        if (blank(a) && blank(b)) continue;
        EXPECT_NE(0, std::memcmp(font.Glyph(a), font.Glyph(b), font.height))
            << std::hex << "codes " << a << "h and " << b << "h look the same";
      }
    }
  }
}

// The graphics mode reads a character back by comparing its pixels with the 8 x 8 font,
// so every code must come back as itself; a blank cell reads as 00h, the first blank.
TEST_F(VideoBios, Mode13hReadsEveryCharacterBackAsItsCode) {
  video::SetMode(0x13);
  for (int code = 0; code < 256; ++code) {
    video::SetCursorPosition(0, static_cast<std::uint8_t>(code / 40),
                             static_cast<std::uint8_t>(code % 40));
    video::WriteCell(static_cast<std::uint8_t>(code), 0x0F, 0, 1);
  }
  for (int code = 0; code < 256; ++code) {
    video::SetCursorPosition(0, static_cast<std::uint8_t>(code / 40),
                             static_cast<std::uint8_t>(code % 40));
    const int expected = code == 0x20 || code == 0xFF ? 0 : code;
    EXPECT_EQ(video::ReadCell(0) & 0xFF, expected) << std::hex << "code " << code << "h";
  }
}

TEST_F(VideoBios, ModeSetClearsTheScreenAndLoadsTheRomFont) {
  std::uint8_t* cells = RealPointer(kColorTextSegment, 0);
  std::memset(cells, 0x41, 4000);
  std::memset(vga::State().font[0].data(), 0xAA, 256 * 32);
  video::SetMode(0x03);
  EXPECT_EQ(cells[0], ' ');
  EXPECT_EQ(cells[1], 0x07);
  EXPECT_EQ(0, std::memcmp(Glyph(0, 'A'), &kRomFont8x16['A' * 16], 16));
  EXPECT_EQ(bda::Byte(bda::kVideoMode), 3);
  EXPECT_EQ(bda::Word(bda::kColumns), 80);
  EXPECT_EQ(bda::Byte(bda::kRowsMinusOne), 24);
  EXPECT_EQ(bda::Word(bda::kCharHeight), 16);
  EXPECT_EQ(bda::Word(bda::kPageSize), 0x1000);
  EXPECT_TRUE(bda::Byte(bda::kModeControl) & bda::kModeControlBlink);
  // Vector 43h points at the ROM's 8 x 8 font.
  EXPECT_EQ(0, std::memcmp(FarPointer(GetInterruptVector(0x43)), kRomFont8x8.data(), 2048));
}

TEST_F(VideoBios, ModeSetWithBit7KeepsVideoMemory) {
  RealPointer(kColorTextSegment, 0)[0] = 'Z';
  video::SetMode(0x83);
  EXPECT_EQ(RealPointer(kColorTextSegment, 0)[0], 'Z');
  EXPECT_EQ(bda::Byte(bda::kVideoMode), 3);
}

TEST_F(VideoBios, UnknownModeChangesNothing) {
  video::SetMode(0x6A);
  EXPECT_EQ(bda::Byte(bda::kVideoMode), 3);
}

TEST_F(VideoBios, FontLoadWithRecalculationDerivesRowsFromTheHeight) {
  struct Case {
    video::RomFont font;
    int height, rows, page_size;
    std::uint16_t crtc_cursor;  // start, end lines of the emulated 0607h cursor
  };
  for (const Case c : {Case{video::RomFont::k8x8, 8, 50, 0x2000, 0x0607},
                       Case{video::RomFont::k8x14, 14, 28, 0x1200, 0x0B0C},
                       Case{video::RomFont::k8x16, 16, 25, 0x1000, 0x0D0E}}) {
    SCOPED_TRACE(c.height);
    video::SetMode(0x03);
    video::LoadRomFont(c.font, 0, true);
    EXPECT_EQ(bda::Word(bda::kCharHeight), c.height);
    EXPECT_EQ(bda::Byte(bda::kRowsMinusOne) + 1, c.rows);
    EXPECT_EQ(bda::Word(bda::kPageSize), c.page_size);
    EXPECT_EQ(vga::ReadCrtc(vga::kCrtcCursorStart) << 8 | vga::ReadCrtc(vga::kCrtcCursorEnd),
              c.crtc_cursor);
    EXPECT_EQ(TakeSnapshot().rows, c.rows);
  }
}

// The CRTC cursor start (bit 5: off) and end registers as one word.
std::uint16_t CrtcCursor() {
  return static_cast<std::uint16_t>(vga::ReadCrtc(vga::kCrtcCursorStart) << 8 |
                                    vga::ReadCrtc(vga::kCrtcCursorEnd));
}

struct CursorCase {
  std::uint16_t shape;
  std::uint16_t crtc8, crtc14, crtc16;  // what the CRT controller gets in each height
};

// Loads the ROM font of `height` lines with recalculation and sets `shape`.
void SetShapeInHeight(std::uint16_t shape, int height) {
  video::SetMode(0x03);
  video::LoadRomFont(height == 8    ? video::RomFont::k8x8
                     : height == 14 ? video::RomFont::k8x14
                                    : video::RomFont::k8x16,
                     0, true);
  video::SetCursorShape(shape);
}

void ExpectCursorTranslations(std::initializer_list<CursorCase> cases) {
  for (const CursorCase& c : cases) {
    for (const auto& [height, crtc] : {std::pair{8, c.crtc8}, std::pair{14, c.crtc14},
                                      std::pair{16, c.crtc16}}) {
      SCOPED_TRACE(testing::Message() << std::hex << "shape " << c.shape << "h, height "
                                      << std::dec << height);
      SetShapeInHeight(c.shape, height);
      EXPECT_EQ(CrtcCursor(), crtc);
      // The program reads back the shape it set, not the translation.
      EXPECT_EQ(video::GetCursor(0).shape, c.shape);
      EXPECT_EQ(bda::Word(bda::kCursorShape), c.shape);
    }
  }
}

TEST_F(VideoBios, CursorEmulationFitsShapesToTheCharacterHeight) {
  ExpectCursorTranslations({
      // CGA shapes: the top half scales from the top, the bottom half keeps its
      // distance from the underline line.
      {0x0607, 0x0607, 0x0B0C, 0x0D0E},
      {0x0007, 0x0007, 0x000C, 0x000E},
      {0x0003, 0x0003, 0x0006, 0x0007},
      {0x0103, 0x0103, 0x0106, 0x0207},
      {0x0407, 0x0407, 0x090C, 0x0B0E},
      {0x6607, 0x0607, 0x0B0C, 0x0D0E},  // the CGA's slow blink shows a normal cursor
      // An end line above the start line: from the end line to the cell's last line.
      {0x100E, 0x0E0E, 0x0E0E, 0x0E0F},
      {0x0807, 0x0707, 0x070D, 0x070F},
      {0x0806, 0x0607, 0x060D, 0x060F},
      // Bits 5-6 at 01 hide the cursor (the lines are fitted all the same).
      {0x2000, 0x2000, 0x2000, 0x2001},
      {0x2607, 0x2607, 0x2B0C, 0x2D0E},
      // Lines past the CGA's eight are taken as they are.
      {0x0D0E, 0x0D0E, 0x0D0E, 0x0D0E},
      {0x000F, 0x000F, 0x000F, 0x000F},
  });
}

TEST_F(VideoBios, WithoutCursorEmulationTheShapeGoesToTheCrtcAsItIs) {
  bda::SetByte(bda::kVideoControl, bda::Byte(bda::kVideoControl) | 0x01);
  ExpectCursorTranslations({
      {0x0607, 0x0607, 0x0607, 0x0607},
      {0x100E, 0x100E, 0x100E, 0x100E},
      {0x2000, 0x2000, 0x2000, 0x2000},
  });
}

TEST_F(VideoBios, FontLoadWithoutRecalculationKeepsTheGeometry) {
  const std::uint8_t glyph[14] = {0xFF, 0, 0xFF};
  video::LoadUserFont(glyph, 14, 1, 'A', 0, false);
  EXPECT_EQ(Glyph(0, 'A')[0], 0xFF);
  EXPECT_EQ(Glyph(0, 'A')[1], 0);
  EXPECT_EQ(0, std::memcmp(Glyph(0, 'B'), &kRomFont8x16['B' * 16], 16));
  EXPECT_EQ(bda::Byte(bda::kRowsMinusOne), 24);
  EXPECT_EQ(bda::Word(bda::kCharHeight), 16);
}

TEST_F(VideoBios, WriteAndReadCellsAtTheCursor) {
  video::SetCursorPosition(0, 2, 78);
  video::WriteCell('x', 0x1E, 0, 3);  // goes on into the next row
  EXPECT_EQ(video::ReadCell(0), 0x1E00 | 'x');
  video::SetCursorPosition(0, 3, 0);
  EXPECT_EQ(video::ReadCell(0), 0x1E00 | 'x');
  video::SetCursorPosition(0, 3, 1);
  EXPECT_EQ(video::ReadCell(0), 0x0700 | ' ');
  EXPECT_EQ(video::GetCursor(0).row, 3);
  EXPECT_EQ(vga::CursorLocation(), 3 * 80 + 1);
}

TEST_F(VideoBios, ScrollUpAndDownMoveTheWindowOnly) {
  for (std::uint8_t row = 0; row < 5; ++row) {
    video::SetCursorPosition(0, row, 1);
    video::WriteCell(static_cast<std::uint8_t>('0' + row), 0x07, 0, 1);
  }
  video::ScrollUp(1, 0x70, 1, 1, 3, 1);
  const auto at = [](std::uint8_t row, std::uint8_t column) {
    video::SetCursorPosition(0, row, column);
    return video::ReadCell(0);
  };
  EXPECT_EQ(at(0, 1), 0x0700 | '0');
  EXPECT_EQ(at(1, 1), 0x0700 | '2');
  EXPECT_EQ(at(2, 1), 0x0700 | '3');
  EXPECT_EQ(at(3, 1), 0x7000 | ' ');
  EXPECT_EQ(at(4, 1), 0x0700 | '4');
  video::ScrollDown(2, 0x1F, 0, 1, 4, 1);
  EXPECT_EQ(at(0, 1), 0x1F00 | ' ');
  EXPECT_EQ(at(1, 1), 0x1F00 | ' ');
  EXPECT_EQ(at(2, 1), 0x0700 | '0');
  EXPECT_EQ(at(4, 1), 0x0700 | '3');
  video::ScrollUp(0, 0x20, 0, 0, 200, 200);  // 0 lines clears, corners are clipped
  EXPECT_EQ(at(24, 79), 0x2000 | ' ');
}

TEST_F(VideoBios, BlinkSwitchesTheAttributeBitAndTheDataAreaFlag) {
  video::SetBlink(false);
  EXPECT_FALSE(vga::State().blink);
  EXPECT_FALSE(bda::Byte(bda::kModeControl) & bda::kModeControlBlink);
  video::SetBlink(true);
  EXPECT_TRUE(vga::State().blink);
  EXPECT_TRUE(bda::Byte(bda::kModeControl) & bda::kModeControlBlink);
}

TEST_F(VideoBios, DefaultPalettesOfTextAndGraphicsModes) {
  // Text: palette 6 is brown (EGA colour 14h), 8 dark grey (38h), 15 white (3Fh).
  const ScreenSnapshot text = TakeSnapshot();
  EXPECT_EQ(text.colors[6], (Rgb{170, 85, 0}));
  EXPECT_EQ(text.colors[8], (Rgb{85, 85, 85}));
  EXPECT_EQ(text.colors[15], (Rgb{255, 255, 255}));
  video::SetMode(0x13);
  std::array<std::uint8_t, 3 * 4> rgb{};
  video::GetDacBlock(30, 4, rgb.data());
  // The end of the grey ramp, then the first hues: blue, and blue with some red.
  EXPECT_EQ(rgb, (std::array<std::uint8_t, 12>{56, 56, 56, 63, 63, 63, 0, 0, 63, 16, 0, 63}));
  video::GetDacBlock(248, 1, rgb.data());
  EXPECT_EQ(rgb[0] | rgb[1] | rgb[2], 0);
  const std::uint8_t red[3] = {63, 0, 0};
  video::SetDacBlock(200, 1, red);
  EXPECT_EQ(TakeSnapshot().dac[200], (Rgb{255, 0, 0}));
}

TEST_F(VideoBios, Mode13hDrawsAndReadsCharactersAsPixels) {
  video::SetMode(0x13);
  EXPECT_FALSE(video::IsTextMode());
  EXPECT_EQ(video::Columns(), 40);
  video::SetCursorPosition(0, 1, 2);
  video::WriteCell('A', 0x0C, 0, 1);
  EXPECT_EQ(video::ReadCell(0) & 0xFF, 'A');
  const std::uint8_t* frame = RealPointer(kGraphicsSegment, 0);
  int lit = 0;
  for (int y = 8; y < 16; ++y) {
    for (int x = 16; x < 24; ++x) lit += frame[y * 320 + x] == 0x0C;
  }
  EXPECT_GT(lit, 8);
  video::ScrollUp(0, 0, 0, 0, 24, 39);
  EXPECT_EQ(video::ReadCell(0) & 0xFF, 0);
}

TEST_F(VideoBios, PagesHaveTheirOwnCursorAndStart) {
  video::SelectActivePage(1);
  EXPECT_EQ(bda::Word(bda::kPageOffset), 0x1000);
  EXPECT_EQ(vga::DisplayStart(), 0x800);
  video::SetCursorPosition(1, 0, 5);
  EXPECT_EQ(vga::CursorLocation(), 0x800 + 5);
  video::SetCursorPosition(0, 9, 9);  // not the shown page: the hardware cursor stays
  EXPECT_EQ(vga::CursorLocation(), 0x800 + 5);
}

TEST_F(VideoBios, RomIdentificationIsEmptyAfterPowerOn) {
  rom::PutRomText(0xF000, 0xE010, "The DOSBox Team");
  video::PowerOn();
  EXPECT_EQ(PeekByte(0xF000, 0xE010), 0);
  const video::FontInformation info = video::GetFontInformation(6);
  EXPECT_EQ(0, std::memcmp(FarPointer(info.address), kRomFont8x16.data(), 4096));
  EXPECT_EQ(info.char_height, 16);
  EXPECT_EQ(info.rows_minus_one, 24);
}

}  // namespace
}  // namespace suite_test
