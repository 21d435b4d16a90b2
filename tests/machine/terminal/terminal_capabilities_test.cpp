// What the terminal front-end makes of the user's terminal: its terminfo entry decides
// colours, alternate screen and mouse; a terminal with fewer colours or no UTF-8 still
// gets a picture it can show.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "ansi_screen_writer.h"
#include "terminal_capabilities.h"

namespace suite_test {
namespace {

using namespace velkore::machine;

struct TermCase {
  const char* term;
  const char* colorterm;  // nullptr: not set
  ColorDepth depth;
  bool alternate_screen;
  bool mouse;
  bool cursor_shapes;  // the entry has Ss
  bool multiplexer;    // tmux or screen: asked only what they pass
  bool sets_palette;   // OSC 4 and 104
  const char* tmux = nullptr;           // TMUX, nullptr: not set
  const char* xterm_version = nullptr;  // XTERM_VERSION, nullptr: not set
};

void SetOrUnset(const char* name, const char* value) {
  if (value != nullptr) {
    setenv(name, value, 1);
  } else {
    unsetenv(name);
  }
}

TEST(TerminalCapabilities, FollowTheTerminfoEntry) {
  using enum ColorDepth;
  const TermCase cases[] = {
      {"xterm-256color", nullptr, kSixteen, true, true, true, false, true},
      {"xterm-256color", "truecolor", kTrueColor, true, true, true, false, true},
      // Its entry counts 8 colours and sets no palette; xterm itself does both.
      {"xterm", nullptr, kEight, true, true, true, false, false},
      {"xterm", nullptr, kSixteen, true, true, true, false, true, nullptr, "XTerm(379)"},
      {"tmux-256color", nullptr, kSixteen, true, true, true, true, false},
      {"screen", nullptr, kEight, true, true, false, true, false},
      // tmux keeps TERM as the outer terminal's where the user set it so.
      {"xterm-256color", nullptr, kSixteen, true, true, true, true, false, "/tmp/tmux-0/default"},
      {"screen", nullptr, kEight, true, true, false, true, false, nullptr, "XTerm(379)"},
      {"linux", nullptr, kEight, false, true, false, false, false},
      {"linux", "24bit", kTrueColor, false, true, false, false, false},
      {"vt100", nullptr, kNone, false, false, false, false, false},
      {"vt100", "truecolor", kNone, false, false, false, false, false},  // no colours at all
      {"vt100", nullptr, kNone, false, false, false, true, false, "/tmp/tmux-0/default"},
      {"no-such-terminal", nullptr, kSixteen, true, true, true, false, false},  // an xterm
  };
  for (const TermCase& c : cases) {
    SCOPED_TRACE(std::string(c.term) + " " + (c.colorterm ? c.colorterm : "-") +
                 (c.tmux ? " in tmux" : "") + (c.xterm_version ? " in xterm" : ""));
    setenv("TERM", c.term, 1);
    SetOrUnset("COLORTERM", c.colorterm);
    SetOrUnset("TMUX", c.tmux);
    SetOrUnset("XTERM_VERSION", c.xterm_version);
    const TerminalCapabilities caps = ReadTerminalCapabilities();
    EXPECT_EQ(caps.depth, c.depth);
    EXPECT_EQ(!caps.enter_screen.empty(), c.alternate_screen);
    EXPECT_EQ(caps.mouse, c.mouse);
    EXPECT_EQ(caps.cursor_shapes, c.cursor_shapes);
    EXPECT_EQ(caps.multiplexer, c.multiplexer);
    EXPECT_EQ(caps.sets_palette, c.sets_palette);
  }
  unsetenv("TMUX");
  unsetenv("XTERM_VERSION");
}

// One cell of a screen with the text colours of the VGA's power-on palette.
ScreenSnapshot OneCell(std::uint16_t cell) {
  ScreenSnapshot s;
  s.colors = {{{0, 0, 0},     {0, 0, 170},     {0, 170, 0},    {0, 170, 170},
               {170, 0, 0},   {170, 0, 170},   {170, 85, 0},   {170, 170, 170},
               {85, 85, 85},  {85, 85, 255},   {85, 255, 85},  {85, 255, 255},
               {255, 85, 85}, {255, 85, 255},  {255, 255, 85}, {255, 255, 255}}};
  s.columns = 1;
  s.rows = 1;
  s.cells = {cell, 0};
  s.font.assign(256 * 32, 0);
  return s;
}

// A terminal without cursor styles (a Linux console) would print the sequence or take it
// for something else: its cursor keeps its own shape.
TEST(TerminalCapabilities, TheCursorShapeGoesOnlyWhereTheTerminalTakesIt) {
  ScreenSnapshot screen = OneCell(0x0741);
  screen.text = true;
  screen.cursor_visible = true;
  screen.char_height = 16;
  screen.cursor_start = 14;
  screen.cursor_end = 15;
  for (const bool shapes : {true, false}) {
    AnsiScreenWriter writer(ColorDepth::kSixteen, true, shapes);
    const std::string out = writer.Update(screen);
    EXPECT_EQ(out.find("\x1b[4 q") != std::string::npos, shapes) << out;
  }
}

TEST(TerminalCapabilities, FewerColoursAndAsciiStillShowThePicture) {
  struct WriterCase {
    ColorDepth depth;
    bool utf8;
    std::uint16_t cell;
    const char* bytes;  // after the clearing of the screen
  };
  const WriterCase cases[] = {
      // Yellow on blue: bright becomes bold on eight colours.
      {ColorDepth::kEight, true, 0x1EC9, "\x1b[25;1;33;44m╔"},
      {ColorDepth::kSixteen, true, 0x1EC9, "\x1b[25;93;44m╔"},
      // No colours: bold for the bright foreground, reverse for a ground lighter than
      // the text.
      {ColorDepth::kNone, true, 0x1E41, "\x1b[25;1;27mA"},
      {ColorDepth::kNone, true, 0x0741, "\x1b[25;22;27mA"},
      {ColorDepth::kNone, true, 0x7041, "\x1b[25;22;7mA"},
      {ColorDepth::kNone, true, 0x7941, "\x1b[25;1;7mA"},
      // Without UTF-8 the nearest ASCII.
      {ColorDepth::kNone, false, 0x07C9, "\x1b[25;22;27m+"},
      {ColorDepth::kNone, false, 0x0782, "\x1b[25;22;27me"},
  };
  for (const WriterCase& c : cases) {
    SCOPED_TRACE(c.bytes);
    AnsiScreenWriter writer(c.depth, c.utf8);
    std::string out = writer.Update(OneCell(c.cell));
    out = out.substr(out.find("\x1b[2J") + 4);
    out = out.substr(out.find('H') + 1);  // the cursor's move to the cell
    EXPECT_EQ(out.substr(0, std::string(c.bytes).size()), c.bytes);
  }
}

TEST(TerminalCapabilities, SixteenColoursFollowTheDac) {
  AnsiScreenWriter writer(ColorDepth::kSixteen);
  ScreenSnapshot screen = OneCell(0x0141);  // "A", colour 1 (blue) on colour 0 (black)
  std::string out = writer.Update(screen);
  EXPECT_NE(out.find(";34;40mA"), std::string::npos) << out;
  screen.colors[1] = {160, 10, 0};  // the DAC made it a dark red
  screen.colors[0] = {80, 80, 90};  // and the background a dark grey
  writer.Invalidate();
  out = writer.Update(screen);
  EXPECT_NE(out.find(";31;100mA"), std::string::npos) << out;
}

}  // namespace
}  // namespace suite_test
