// The window front-end on a real X server (Xvfb, started here): the window shows the same
// picture as the headless PNG, at a whole scale factor, read back from the server; SDL's
// keys and mouse arrive as the PC's; closing the window is a hang-up; and a program asked
// to open the window writes its final screen as the headless front-end does.
#include <SDL.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "keyboard_bios.h"
#include "machine_clock.h"
#include "machine_fixture.h"
#include "pc_keys.h"
#include "pc_memory.h"
#include "program_runner.h"
#include "screen_snapshot.h"
#include "sdl_front_end.h"
#include "text_screen.h"
#include "video_bios.h"
#include "x_screenshot.h"
#include "x_server.h"

namespace suite_test {
namespace {

using namespace velkore;
using machine::HostInput;
using machine::Rgb;
using machine::SdlFrontEnd;
namespace keyboard = machine::keyboard;

constexpr const char* kNoSessionBus = "disabled:";

XServer g_server;
std::string g_display, g_why_not;

class SdlFrontEndTest : public MachineTest {
 protected:
  static void SetUpTestSuite() {
    g_display = g_server.Start(g_why_not);
    if (!g_display.empty()) setenv("DISPLAY", g_display.c_str(), 1);
    // This display has no desktop session: SDL asks D-Bus for one, and libdbus, left to
    // look for a session bus on its own, keeps what it allocated for good (the leak
    // checker would report it).
    setenv("DBUS_SESSION_BUS_ADDRESS", kNoSessionBus, 1);
  }
  static void TearDownTestSuite() {
    g_server.Stop();
    unsetenv("DISPLAY");
    unsetenv("DBUS_SESSION_BUS_ADDRESS");
  }
  void SetUp() override {
    if (g_display.empty()) GTEST_SKIP() << g_why_not;
    MachineTest::SetUp();
    window_ = SdlFrontEnd::Open("WINDOW_TEST", machine::AspectCorrection::kNone);
    ASSERT_NE(window_, nullptr) << SDL_GetError();
  }
  void TearDown() override { window_.reset(); }

  // Shows the screen and lets the window take what the server sent (its exposure).
  void Show(const machine::ScreenSnapshot& screen) {
    window_->Present(screen);
    std::vector<HostInput> ignored;
    window_->TakeInput(ignored);
  }

  std::unique_ptr<SdlFrontEnd> window_;
};

Rgb PixelAt(const machine::Picture& p, int x, int y) {
  const std::uint8_t* at = &p.rgb[static_cast<std::size_t>((y * p.width + x) * 3)];
  return {at[0], at[1], at[2]};
}

// The pixels of a window's shot that differ from `picture` (each pixel `dots` window
// pixels wide and tall at scale 1) at the largest whole factor that fits, centred, on
// black: none when the window shows it; the first few are described in `where`.
int WrongPixels(const machine::Picture& shot, const machine::Picture& picture, int dots,
                std::string& where) {
  if (shot.width == 0) return where = "no screenshot", 1;
  const int native_width = picture.width * dots, native_height = picture.height * dots;
  const int factor = std::min(shot.width / native_width, shot.height / native_height);
  if (factor < 1) return where = "window smaller than the picture", 1;
  const int left = (shot.width - native_width * factor) / 2;
  const int top = (shot.height - native_height * factor) / 2;
  const int scale = factor * dots;
  int wrong = 0;
  for (int y = 0; y < shot.height; ++y) {
    for (int x = 0; x < shot.width; ++x) {
      const int px = (x - left) / scale, py = (y - top) / scale;
      const bool inside = x >= left && y >= top && px < picture.width && py < picture.height;
      const Rgb expected = inside ? PixelAt(picture, px, py) : Rgb{};
      if (PixelAt(shot, x, y) != expected && wrong++ < 3) {
        where += " window pixel " + std::to_string(x) + "," + std::to_string(y) +
                 " differs from the picture's " + std::to_string(px) + "," + std::to_string(py);
      }
    }
  }
  return wrong;
}

void ExpectWindowShows(SDL_Window* window, const machine::Picture& picture, int dots) {
  std::string where;
  EXPECT_EQ(WrongPixels(XScreenshot(g_display, window), picture, dots, where), 0) << where;
}

TEST_F(SdlFrontEndTest, TextScreenWithAUserFontIsThePictureScaledWhole) {
  // A 12-line font whose glyphs all differ, line by line, from the ROM's.
  std::vector<std::uint8_t> font(256 * 12);
  for (std::size_t i = 0; i < font.size(); ++i) {
    font[i] = static_cast<std::uint8_t>((i / 12) * 7 ^ (i % 12) * 0x25 ^ 0x81);
  }
  machine::video::LoadUserFont(font.data(), 12, 256, 0, 0, true);
  StartTextScreen();
  SetBlink(false);  // attribute bit 7 brightens the background: nothing blinks
  for (int i = 0; i < 80 * 8; ++i) {
    TextAttr = static_cast<std::uint8_t>(i % 256);
    WriteChar(static_cast<char>(i % 256));  // the line-drawing characters among them
  }
  machine::video::SetCursorShape(0x2000);  // no cursor: its blink would race the shot
  const machine::ScreenSnapshot screen = machine::TakeSnapshot();
  ASSERT_EQ(screen.char_height, 12);
  ASSERT_EQ(screen.cell_width, 9);
  Show(screen);
  ExpectWindowShows(window_->Window(), machine::RenderPicture(screen), 1);
}

TEST_F(SdlFrontEndTest, Mode13hIsThePictureDoubledAndScaledWhole) {
  machine::video::SetMode(0x13);
  const std::uint8_t colours[] = {63, 0, 0, 0, 42, 21, 10, 20, 63};
  machine::video::SetDacBlock(200, 3, colours);
  std::uint8_t* frame = machine::RealPointer(machine::kGraphicsSegment, 0);
  for (int i = 0; i < 320 * 200; ++i)
    frame[i] = static_cast<std::uint8_t>(i % 7 == 0 ? 200 + i % 3 : i / 320);
  const machine::ScreenSnapshot screen = machine::TakeSnapshot();
  Show(screen);
  ExpectWindowShows(window_->Window(), machine::RenderPicture(screen), 2);
}

TEST_F(SdlFrontEndTest, AChangedScreenAndAResizedWindowShowTheNewPictureWhole) {
  StartTextScreen();
  SetBlink(false);
  machine::video::SetCursorShape(0x2000);  // no cursor: its blink would race the shots
  for (int i = 0; i < 80 * 25 - 1; ++i) {
    TextAttr = static_cast<std::uint8_t>(0x17 + i / 80);
    WriteChar(static_cast<char>('A' + i % 26));
  }
  Show(machine::TakeSnapshot());
  // A few cells in rows apart and side by side, as an editor changes them.
  for (const auto& [x, y] : {std::pair{1, 1}, {80, 1}, {40, 12}, {41, 12}, {2, 25}}) {
    GotoXY(x, y);
    TextAttr = 0x4E;
    WriteChar('#');
  }
  const machine::ScreenSnapshot changed = machine::TakeSnapshot();
  Show(changed);
  ExpectWindowShows(window_->Window(), machine::RenderPicture(changed), 1);
  // Smaller than twice the picture, then large enough for twice it, off centre.
  for (const auto& [width, height] : {std::pair{1000, 700}, {1500, 830}}) {
    SCOPED_TRACE(testing::Message() << width << " x " << height);
    SDL_SetWindowSize(window_->Window(), width, height);
    Show(changed);
    ExpectWindowShows(window_->Window(), machine::RenderPicture(changed), 1);
  }
}

TEST_F(SdlFrontEndTest, BlinkTurnsLeaveTheWholePictureOfOnePhase) {
  StartTextScreen();
  SetBlink(true);
  for (int i = 0; i < 80 * 3; ++i) {
    TextAttr = static_cast<std::uint8_t>(i % 5 == 0 ? 0x9E : 0x1F);  // every fifth blinks
    WriteChar(static_cast<char>('a' + i % 26));
  }
  GotoXY(30, 20);  // the cursor well below the blinking rows
  const machine::ScreenSnapshot screen = machine::TakeSnapshot();
  ASSERT_TRUE(screen.cursor_visible);
  std::vector<machine::Picture> phases;
  for (const bool cursor : {true, false}) {
    for (const bool characters : {true, false}) {
      phases.push_back(machine::RenderPicture(screen, {cursor, characters}));
    }
  }
  Show(screen);
  // Waits into the middle of the cursor's next phase: each wait turns it at least once.
  const auto next_cursor_phase = [] {
    namespace clock = machine::clock;
    const std::int64_t frame = clock::FramesAt(clock::Now());
    constexpr int kTurn = machine::kCursorBlinkFrames;
    return clock::HostTimeAt(clock::FrameStart((frame / kTurn + 1) * kTurn + kTurn / 2));
  };
  // Each shot finds one phase whole, and the turns show more than one of them.
  std::vector<bool> seen(phases.size());
  for (int turn = 0; turn < 6; ++turn) {
    window_->WaitForInput(next_cursor_phase());
    const machine::Picture shot = XScreenshot(g_display, window_->Window());
    std::string where;
    bool matched = false;
    for (std::size_t i = 0; i < phases.size() && !matched; ++i) {
      matched = WrongPixels(shot, phases[i], 1, where) == 0;
      if (matched) seen[i] = true;
    }
    ASSERT_TRUE(matched) << "the window shows no whole phase:" << where;
  }
  EXPECT_GE(std::count(seen.begin(), seen.end(), true), 2);
}

SDL_Event KeyDown(SDL_Keycode sym, Uint16 mod) {
  SDL_Event event{};
  event.key.type = SDL_KEYDOWN;
  event.key.state = SDL_PRESSED;
  event.key.keysym.sym = sym;
  event.key.keysym.mod = mod;
  return event;
}

SDL_Event WindowEvent(Uint8 what) {
  SDL_Event event{};
  event.window.type = SDL_WINDOWEVENT;
  event.window.event = what;
  return event;
}

HostInput Key(std::uint16_t code, std::uint16_t shift,
              keyboard::KeyKind kind = keyboard::KeyKind::kNormal) {
  return HostInput::Key(keyboard::Keystroke{code, shift, kind});
}

TEST_F(SdlFrontEndTest, KeysMouseAndCloseArriveAsThePcTakesThem) {
  Show(machine::TakeSnapshot());  // 80 x 25 text, the driver's screen 640 x 200
  int width = 0, height = 0;
  SDL_GetWindowSize(window_->Window(), &width, &height);
  const int factor = std::min(width / 720, height / 400);
  const int left = (width - 720 * factor) / 2, top = (height - 400 * factor) / 2;
  // Mouse events at a picture pixel (x, y).
  const auto mouse = [&](Uint32 type, int x, int y, Uint8 button) {
    SDL_Event event{};
    event.type = type;
    if (type == SDL_MOUSEMOTION) {
      event.motion.x = left + x * factor;
      event.motion.y = top + y * factor;
    } else {
      event.button.button = button;
      event.button.x = left + x * factor;
      event.button.y = top + y * factor;
    }
    return event;
  };
  SDL_Event wheel{};
  wheel.wheel.type = SDL_MOUSEWHEEL;
  wheel.wheel.y = 2;  // two notches away from the user
  HostInput wheel_input{HostInput::Kind::kWheel};
  wheel_input.wheel = -2;
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  struct Case {
    SDL_Event event;
    std::vector<HostInput> expected;
  };
  const Case cases[] = {
      {KeyDown(SDLK_a, KMOD_NONE), {Key(0x1E61, 0)}},
      {KeyDown(SDLK_a, KMOD_LSHIFT), {Key(0x1E41, keyboard::kLeftShift)}},
      {KeyDown(SDLK_2, KMOD_RSHIFT), {Key(0x0340, keyboard::kRightShift)}},
      {KeyDown(SDLK_x, KMOD_LALT), {Key(0x2D00, keyboard::kAlt | keyboard::kLeftAlt)}},
      {KeyDown(SDLK_F1, KMOD_NONE), {Key(0x3B00, 0)}},
      {KeyDown(SDLK_UP, KMOD_LCTRL), {Key(0x8DE0, keyboard::kCtrl | keyboard::kLeftCtrl)}},
      {KeyDown(SDLK_KP_5, KMOD_NUM), {Key(0x0635, 0)}},
      {KeyDown(SDLK_PAUSE, KMOD_LCTRL),
       {Key(0, keyboard::kCtrl | keyboard::kLeftCtrl, keyboard::KeyKind::kCtrlBreak)}},
      {KeyDown(SDLK_SCROLLLOCK, KMOD_RCTRL),
       {Key(0, keyboard::kCtrl | keyboard::kLeftCtrl, keyboard::KeyKind::kCtrlBreak)}},
      {KeyDown(SDLK_c, KMOD_LCTRL),
       {Key(0x2E03, keyboard::kCtrl | keyboard::kLeftCtrl, keyboard::KeyKind::kCtrlC)}},
      {KeyDown(SDLK_CAPSLOCK, KMOD_NONE), {HostInput{HostInput::Kind::kCapsLock}}},
      {KeyDown(SDLK_LSHIFT, KMOD_LSHIFT), {}},
      // The middle of the picture is the middle of the driver's screen.
      {mouse(SDL_MOUSEMOTION, 360, 200, 0), {HostInput::Mouse(320, 100, 0)}},
      {mouse(SDL_MOUSEBUTTONDOWN, 719, 399, SDL_BUTTON_LEFT), {HostInput::Mouse(639, 199, 1)}},
      {mouse(SDL_MOUSEBUTTONDOWN, 9, 16, SDL_BUTTON_RIGHT), {HostInput::Mouse(8, 8, 3)}},
      {mouse(SDL_MOUSEBUTTONUP, 9, 16, SDL_BUTTON_LEFT), {HostInput::Mouse(8, 8, 2)}},
      {wheel, {wheel_input}},
      // A closed window sends its close and the quit: the machine hangs up once.
      {WindowEvent(SDL_WINDOWEVENT_CLOSE), {HostInput{HostInput::Kind::kClose}}},
      {quit, {}},
  };
  for (const Case& c : cases) {
    SDL_Event event = c.event;
    ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
    std::vector<HostInput> inputs;
    EXPECT_TRUE(window_->TakeInput(inputs));
    EXPECT_EQ(inputs, c.expected) << "event " << &c - cases;
  }
}

TEST_F(SdlFrontEndTest, WaitingEndsWhenInputArrives) {
  Show(machine::TakeSnapshot());
  SDL_Event event = KeyDown(SDLK_ESCAPE, KMOD_NONE);
  ASSERT_EQ(SDL_PushEvent(&event), 1);
  // A day's deadline: only the key can end the wait.
  window_->WaitForInput(std::chrono::steady_clock::now() + std::chrono::hours(24));
  std::vector<HostInput> inputs;
  window_->TakeInput(inputs);
  EXPECT_EQ(inputs, std::vector<HostInput>{Key(0x011B, 0)});
}

TEST_F(SdlFrontEndTest, ProgramInTheWindowWritesItsFinalScreenLikeHeadless) {
  window_.reset();
  const RunResult result =
      RunProgram({SCREEN_PROBE,
                  {"full", "halt", "0"},
                  {},
                  {{"VPC_DISPLAY", "sdl"}, {"DISPLAY", g_display}, {"VPC_SCREEN_TEXT", "S.TXT"},
                   {"DBUS_SESSION_BUS_ADDRESS", kNoSessionBus}}});
  EXPECT_EQ(result.status, 0) << result.err;
  ASSERT_TRUE(result.files.contains("S.TXT"));
  EXPECT_NE(result.files.at("S.TXT").find("probe line"), std::string::npos);
}

}  // namespace
}  // namespace suite_test
