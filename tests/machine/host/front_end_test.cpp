// What the front-ends make of the machine's picture: the headless text and PNG dumps,
// and the bytes the terminal front-end sends.
#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "ansi_screen_writer.h"
#include "mouse_driver.h"
#include "pc_memory.h"
#include "screen_fixture.h"
#include "screen_snapshot.h"
#include "text_screen.h"
#include "utf8_decoder.h"
#include "vga.h"
#include "video_bios.h"

namespace suite_test {
namespace {

using namespace velkore;
using machine::Rgb;

using FrontEndTest = ScreenTest;

Rgb PixelAt(const machine::Picture& p, int x, int y) {
  const std::uint8_t* at = &p.rgb[static_cast<std::size_t>((y * p.width + x) * 3)];
  return {at[0], at[1], at[2]};
}

TEST_F(FrontEndTest, TextDumpIsUtf8LinesWithoutTrailingBlanks) {
  WriteText(ShortText("Caf\x82 \xC9\xCD\xBB \x01"));
  GotoXY(3, 3);
  WriteText(ShortText("x  "));
  const std::string text = machine::ScreenText(machine::TakeSnapshot());
  EXPECT_EQ(text, "Café ╔═╗ ☺\n\n  x\n" + std::string(22, '\n'));
}

TEST_F(FrontEndTest, PictureShowsFontColoursLineGraphicsAndCursor) {
  TextAttr = 0x1E;  // yellow on blue
  WriteText(ShortText("A\xC4"));
  GotoXY(2, 2);
  const machine::ScreenSnapshot screen = machine::TakeSnapshot();
  const machine::Picture picture = machine::RenderPicture(screen);
  ASSERT_EQ(picture.width, 720);
  ASSERT_EQ(picture.height, 400);
  const Rgb yellow{255, 255, 85}, blue{0, 0, 170}, grey{170, 170, 170}, black{0, 0, 0};
  const std::uint8_t* glyph_a = &machine::vga::State().font[0]['A' * 32];
  for (int line = 0; line < 16; ++line) {
    for (int dot = 0; dot < 8; ++dot) {
      const bool set = glyph_a[line] & (0x80 >> dot);
      ASSERT_EQ(PixelAt(picture, dot, line), set ? yellow : blue) << line << "," << dot;
    }
    ASSERT_EQ(PixelAt(picture, 8, line), blue);  // the ninth dot of a letter is blank
  }
  // The ninth dot of C4h continues its line into the next cell.
  const std::uint8_t* glyph_line = &machine::vga::State().font[0][0xC4 * 32];
  for (int line = 0; line < 16; ++line) {
    const Rgb expected = (glyph_line[line] & 1) ? yellow : blue;
    EXPECT_EQ(PixelAt(picture, 9 + 8, line), expected);
  }
  // The cursor (0607h, emulated as lines 13 and 14) in the cell's foreground colour.
  EXPECT_EQ(PixelAt(picture, 9 + 4, 16 + 13), grey);
  EXPECT_EQ(PixelAt(picture, 9 + 4, 16 + 14), grey);
  EXPECT_EQ(PixelAt(picture, 9 + 4, 16 + 12), black);
}

TEST_F(FrontEndTest, PngFileHoldsThePictureExactly) {
  TextAttr = 0x4F;
  WriteText(ShortText("PNG"));
  const machine::Picture picture = machine::RenderPicture(machine::TakeSnapshot());
  const auto path = std::filesystem::temp_directory_path() / "front_end_test.png";
  ASSERT_TRUE(machine::WritePng(picture, path.string()));
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  ASSERT_TRUE(png_image_begin_read_from_file(&image, path.c_str()));
  image.format = PNG_FORMAT_RGB;
  std::vector<std::uint8_t> rgb(PNG_IMAGE_SIZE(image));
  ASSERT_TRUE(png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr));
  std::filesystem::remove(path);
  EXPECT_EQ(static_cast<int>(image.width), picture.width);
  EXPECT_EQ(static_cast<int>(image.height), picture.height);
  EXPECT_TRUE(rgb == picture.rgb);
}

TEST(BlinkPhase, FollowsTheVgaFrameCounts) {
  struct Case {
    std::int64_t frame;
    bool cursor, characters;
  };
  const Case cases[] = {{0, true, true},   {7, true, true},    {8, false, true},
                        {15, false, true}, {16, true, false},  {24, false, false},
                        {32, true, true},  {1000, false, true}};
  for (const Case& c : cases) {
    EXPECT_EQ(machine::BlinkPhaseAt(c.frame), (machine::BlinkPhase{c.cursor, c.characters}))
        << c.frame;
  }
}

TEST_F(FrontEndTest, BlinkingCharactersAndTheCursorVanishInTheirHiddenPhase) {
  TextAttr = 0x9E;  // blinking yellow on blue
  WriteText(ShortText("A"));
  TextAttr = 0x1E;
  WriteText(ShortText("B"));
  GotoXY(2, 1);  // the cursor (lines 13 and 14) under the B
  const machine::ScreenSnapshot screen = machine::TakeSnapshot();
  const machine::BlinkPhase hidden{false, false};
  EXPECT_EQ(machine::VisibleBlinkPhase(screen, hidden), hidden);
  const machine::Picture shown = machine::RenderPicture(screen);
  const machine::Picture blinked = machine::RenderPicture(screen, hidden);
  const Rgb yellow{255, 255, 85}, blue{0, 0, 170};
  int glyph_dots = 0;
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 9; ++x) {
      glyph_dots += PixelAt(shown, x, y) == yellow;
      EXPECT_EQ(PixelAt(blinked, x, y), blue) << x << "," << y;
    }
  }
  EXPECT_GT(glyph_dots, 0);
  const std::uint8_t* glyph_b = &machine::vga::State().font[0]['B' * 32];
  for (int line : {13, 14}) {
    EXPECT_EQ(PixelAt(shown, 9 + 3, line), yellow);
    EXPECT_EQ(PixelAt(blinked, 9 + 3, line), (glyph_b[line] & 0x10) ? yellow : blue);
  }
  // With attribute bit 7 brightening the background, nothing is left to blink but the
  // cursor, and a screen without either shows the same picture in every phase.
  SetBlink(false);
  EXPECT_EQ(machine::VisibleBlinkPhase(machine::TakeSnapshot(), hidden),
            (machine::BlinkPhase{false, true}));
  HideCursor();
  const machine::ScreenSnapshot still = machine::TakeSnapshot();
  EXPECT_EQ(machine::VisibleBlinkPhase(still, hidden), machine::BlinkPhase{});
  EXPECT_EQ(machine::RenderPicture(still, hidden).rgb, machine::RenderPicture(still).rgb);
}

TEST_F(FrontEndTest, Mode13hPointerIsDrawnIntoThePictureOnly) {
  machine::video::SetMode(0x13);
  std::uint8_t* frame = machine::RealPointer(machine::kGraphicsSegment, 0);
  std::fill(frame, frame + 320 * 200, 0x20);
  std::uint16_t buttons = 0;
  machine::mouse::SetInstalled(true);
  machine::mouse::Reset(buttons);
  machine::mouse::SetPosition(200, 50);  // the driver's x counts two to a pixel
  machine::mouse::ShowPointer();
  const machine::ScreenSnapshot screen = machine::TakeSnapshot();
  const auto pixel = [&screen](int x, int y) { return screen.pixels[y * 320 + x]; };
  EXPECT_EQ(pixel(100, 50), 0x00);      // the black outline at the tip
  EXPECT_EQ(pixel(101, 51), 0x0F);      // the white arrow inside it
  EXPECT_EQ(pixel(104, 58), 0x0F);
  EXPECT_EQ(pixel(115, 50), 0x20);      // beside the arrow the screen shows through
  EXPECT_EQ(pixel(99, 51), 0x20);
  EXPECT_EQ(frame[51 * 320 + 101], 0x20);  // video memory keeps the program's pixels
  machine::mouse::HidePointer();
  EXPECT_TRUE(std::equal(frame, frame + 320 * 200, machine::TakeSnapshot().pixels.begin()));
}

// A front-end whose user has not moved a mouse yet asks for pictures without the pointer.
TEST_F(FrontEndTest, APictureMayLeaveThePointerOut) {
  std::uint16_t buttons = 0;
  machine::mouse::SetInstalled(true);
  machine::mouse::Reset(buttons);
  machine::mouse::ShowPointer();
  const machine::ScreenSnapshot with = machine::TakeSnapshot(true);
  const machine::ScreenSnapshot without = machine::TakeSnapshot(false);
  machine::mouse::HidePointer();
  const machine::ScreenSnapshot hidden = machine::TakeSnapshot();
  EXPECT_NE(with.cells, hidden.cells);
  EXPECT_EQ(without.cells, hidden.cells);
}

// A small VT parser: enough of cursor positioning, erasing and UTF-8 text to rebuild the
// screen a terminal would show from the bytes sent to it.
class VtScreen {
 public:
  void Feed(const std::string& bytes) {
    for (std::size_t i = 0; i < bytes.size();) {
      if (bytes[i] == '\x1b') {
        i = Control(bytes, i + 2);
        continue;
      }
      // A character's bytes fill a cell; a byte that begins none fills one alone.
      const machine::Utf8Step step = machine::DecodeUtf8Prefix(std::string_view(bytes).substr(i));
      const std::size_t length = step.status == machine::Utf8Status::kComplete ? step.length : 1;
      cells_[row_][column_++] = bytes.substr(i, length);
      i += length;
    }
  }
  std::string Text() const {
    std::string text;
    for (const auto& row : cells_) {
      std::string line;
      for (const auto& cell : row) line += cell;
      text += line.erase(line.find_last_not_of(' ') + 1) + "\n";
    }
    return text;
  }
  int row() const { return row_; }
  int column() const { return column_; }

 private:
  std::size_t Control(const std::string& b, std::size_t i) {
    std::string params;
    while (i < b.size() && (std::isdigit(static_cast<unsigned char>(b[i])) || b[i] == ';' ||
                            b[i] == '?' || b[i] == ' ')) {
      params += b[i++];
    }
    const char final = b[i];
    if (final == 'H') {
      int r = 1, c = 1;
      std::sscanf(params.c_str(), "%d;%d", &r, &c);
      row_ = r - 1;
      column_ = c - 1;
    } else if (final == 'C') {
      ++column_;
    } else if (final == 'J') {
      for (auto& row : cells_) row.assign(80, " ");
    }
    return i + 1;
  }
  std::vector<std::vector<std::string>> cells_{25, std::vector<std::string>(80, " ")};
  int row_ = 0, column_ = 0;
};

TEST_F(FrontEndTest, TerminalBytesRebuildTheScreen) {
  machine::AnsiScreenWriter writer(machine::ColorDepth::kTrueColor);
  VtScreen terminal;
  WriteText(ShortText("\xDA\xC4\xBF Hello"));
  terminal.Feed(writer.Update(machine::TakeSnapshot()));
  GotoXY(5, 10);
  TextAttr = 0x70;
  WriteText(ShortText("\x10 changed \x11"));
  terminal.Feed(writer.Update(machine::TakeSnapshot()));
  EXPECT_EQ(terminal.Text(), machine::ScreenText(machine::TakeSnapshot()));
  EXPECT_EQ(terminal.row(), 9);  // the terminal's cursor is the PC's
  EXPECT_EQ(terminal.column(), 15);
}

// The terminal cannot move by pixel rows: during a slide it shows the whole-row picture
// nearest to the VGA's, moving when half a character has slid in.
TEST_F(FrontEndTest, TerminalShowsTheNearestWholeRowOfASlide) {
  machine::AnsiScreenWriter writer(machine::ColorDepth::kTrueColor);
  VtScreen terminal;
  WriteText(ShortText("first"));
  GotoXY(1, 25);
  WriteText(ShortText("last"));
  machine::ScreenSnapshot s = machine::TakeSnapshot();
  s.cells[25 * 80] = 0x0700 | 'N';  // the row below the screen
  const std::string still = "first\n" + std::string(23, '\n') + "last\n";
  const std::string moved = std::string(23, '\n') + "last\nN\n";
  const struct {
    int scan;
    const std::string& text;
  } frames[] = {{0, still},  {4, still},  {7, still}, {8, moved},
                {12, moved}, {15, moved}, {0, still}};
  for (const auto& frame : frames) {
    s.preset_row_scan = frame.scan;
    terminal.Feed(writer.Update(s));
    EXPECT_EQ(terminal.Text(), frame.text) << "preset row scan " << frame.scan;
  }
}

TEST_F(FrontEndTest, TerminalGetsOnlyWhatChanged) {
  machine::AnsiScreenWriter writer(machine::ColorDepth::kTrueColor);
  const std::string first = writer.Update(machine::TakeSnapshot());
  EXPECT_EQ(first.rfind("\x1b[0m\x1b[2J", 0), 0u);
  EXPECT_EQ(writer.Update(machine::TakeSnapshot()), "");  // nothing changed, nothing sent
  GotoXY(5, 3);
  WriteChar('X');
  GotoXY(1, 1);
  EXPECT_EQ(writer.Update(machine::TakeSnapshot()), "\x1b[3;5HX\x1b[1;1H");
  GotoXY(5, 3);
  TextAttr = 0x1E;
  WriteChar('Y');
  HideCursor();
  EXPECT_EQ(writer.Update(machine::TakeSnapshot()),
            "\x1b[3;5H\x1b[38;2;255;255;85;48;2;0;0;170mY\x1b[?25l");
  TextAttr = 0x9C;  // blinking light red on blue
  WriteChar('Z');
  EXPECT_EQ(writer.Update(machine::TakeSnapshot()), "\x1b[5;38;2;255;85;85mZ");
}

TEST_F(FrontEndTest, SixteenColourTerminalGetsTheAttributeColours) {
  machine::AnsiScreenWriter writer(machine::ColorDepth::kSixteen);
  writer.Update(machine::TakeSnapshot());
  TextAttr = 0x1E;
  WriteChar('Y');
  SetBlink(false);  // attribute bit 7 now brightens the background
  // A change of blinking repaints everything, with the whole pen set again.
  EXPECT_NE(writer.Update(machine::TakeSnapshot()).find("\x1b[25;93;44mY"), std::string::npos);
  TextAttr = 0xC1;
  GotoXY(1, 2);
  WriteChar('B');
  const std::string sent = writer.Update(machine::TakeSnapshot());
  EXPECT_NE(sent.find("\x1b[2;1H\x1b[34;101mB"), std::string::npos) << sent;
}

TEST_F(FrontEndTest, PaletteChangeRepaintsEverything) {
  machine::AnsiScreenWriter writer(machine::ColorDepth::kTrueColor);
  writer.Update(machine::TakeSnapshot());
  machine::vga::State().dac[1] = {63, 0, 0};
  EXPECT_EQ(writer.Update(machine::TakeSnapshot()).rfind("\x1b[0m\x1b[2J", 0), 0u);
}

}  // namespace
}  // namespace suite_test
