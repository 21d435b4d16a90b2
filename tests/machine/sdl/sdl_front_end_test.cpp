// The window front-end on a real X server (Xvfb, started here): the window shows the same
// picture as the headless PNG, at a whole scale factor, read back from the server; SDL's
// keys and mouse arrive as the PC's, closing the window as a close each time; the window
// keeps the picture's size at least; and a program asked to open the window writes its
// final screen as the headless front-end does.
#include <SDL.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <span>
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
    std::string why_not;
    window_ = SdlFrontEnd::Open("WINDOW_TEST", machine::AspectCorrection::kNone, why_not);
    ASSERT_NE(window_, nullptr) << why_not;
  }
  void TearDown() override { window_.reset(); }

  // Shows the screen and lets the window take what the server sent (its exposure).
  void Show(const machine::ScreenSnapshot& screen) {
    window_->Present(screen);
    std::vector<HostInput> ignored;
    window_->TakeInput(ignored);
  }

  // SDL's events, pushed one case at a time, and the inputs they give together.
  struct EventCase {
    std::vector<SDL_Event> events;
    std::vector<HostInput> expected;
  };
  void ExpectInputs(std::span<const EventCase> cases) {
    for (const EventCase& c : cases) {
      for (SDL_Event event : c.events) ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
      std::vector<HostInput> inputs;
      EXPECT_TRUE(window_->TakeInput(inputs));
      EXPECT_EQ(inputs, c.expected) << "case " << &c - cases.data();
    }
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

// The picture's edges hold a program's title and its Exit button: the window keeps at
// least the picture's own size, and grows with a larger picture.
TEST_F(SdlFrontEndTest, TheWindowIsNeverSmallerThanThePicture) {
  SDL_Window* window = window_->Window();
  int width = 0, height = 0;
  machine::video::SetMode(0x13);
  Show(machine::TakeSnapshot());  // 640 x 400
  SDL_SetWindowSize(window, 320, 200);
  SDL_GetWindowSize(window, &width, &height);
  EXPECT_EQ(std::pair(width, height), std::pair(640, 400));
  machine::video::SetMode(3);
  Show(machine::TakeSnapshot());  // 720 x 400
  SDL_GetWindowSize(window, &width, &height);
  EXPECT_EQ(std::pair(width, height), std::pair(720, 400));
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

// A key of the US layout's place, or `scancode`'s, going down or up.
SDL_Event KeyEvent(Uint32 type, SDL_Keycode sym, Uint16 mod, SDL_Scancode scancode) {
  SDL_Event event{};
  event.key.type = type;
  event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
  event.key.keysym.scancode =
      scancode != SDL_SCANCODE_UNKNOWN ? scancode : SDL_GetScancodeFromKey(sym);
  event.key.keysym.sym = sym;
  event.key.keysym.mod = mod;
  return event;
}

SDL_Event KeyDown(SDL_Keycode sym, Uint16 mod, SDL_Scancode scancode = SDL_SCANCODE_UNKNOWN) {
  return KeyEvent(SDL_KEYDOWN, sym, mod, scancode);
}

SDL_Event KeyUp(SDL_Keycode sym, Uint16 mod, SDL_Scancode scancode = SDL_SCANCODE_UNKNOWN) {
  return KeyEvent(SDL_KEYUP, sym, mod, scancode);
}

SDL_Event Text(const char* utf8) {
  SDL_Event event{};
  event.text.type = SDL_TEXTINPUT;
  SDL_strlcpy(event.text.text, utf8, sizeof event.text.text);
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
  const EventCase cases[] = {
      {{KeyDown(SDLK_a, KMOD_NONE), Text("a")}, {Key(0x1E61, 0)}},
      {{KeyDown(SDLK_a, KMOD_LSHIFT), Text("A")}, {Key(0x1E41, keyboard::kLeftShift)}},
      {{KeyDown(SDLK_2, KMOD_RSHIFT), Text("@")}, {Key(0x0340, keyboard::kRightShift)}},
      // Alt combinations and the keypad go at once; SDL's text after them is theirs.
      {{KeyDown(SDLK_x, KMOD_LALT), Text("x")}, {Key(0x2D00, keyboard::kAlt | keyboard::kLeftAlt)}},
      {{KeyDown(SDLK_F1, KMOD_NONE)}, {Key(0x3B00, 0)}},
      {{KeyDown(SDLK_UP, KMOD_LCTRL)}, {Key(0x8DE0, keyboard::kCtrl | keyboard::kLeftCtrl)}},
      {{KeyDown(SDLK_KP_5, KMOD_NUM), Text("5")}, {Key(0x0635, 0)}},
      {{KeyDown(SDLK_PAUSE, KMOD_LCTRL)},
       {Key(0, keyboard::kCtrl | keyboard::kLeftCtrl, keyboard::KeyKind::kCtrlBreak)}},
      {{KeyDown(SDLK_SCROLLLOCK, KMOD_RCTRL)},
       {Key(0, keyboard::kCtrl | keyboard::kLeftCtrl, keyboard::KeyKind::kCtrlBreak)}},
      {{KeyDown(SDLK_c, KMOD_LCTRL)},
       {Key(0x2E03, keyboard::kCtrl | keyboard::kLeftCtrl, keyboard::KeyKind::kCtrlC)}},
      {{KeyDown(SDLK_CAPSLOCK, KMOD_NONE)}, {HostInput{HostInput::Kind::kCapsLock}}},
      {{KeyDown(SDLK_LSHIFT, KMOD_LSHIFT)}, {}},
      // The middle of the picture is the middle of the driver's screen.
      {{mouse(SDL_MOUSEMOTION, 360, 200, 0)}, {HostInput::Mouse(320, 100, 0)}},
      {{mouse(SDL_MOUSEBUTTONDOWN, 719, 399, SDL_BUTTON_LEFT)}, {HostInput::Mouse(639, 199, 1)}},
      {{mouse(SDL_MOUSEBUTTONDOWN, 9, 16, SDL_BUTTON_RIGHT)}, {HostInput::Mouse(8, 8, 3)}},
      {{mouse(SDL_MOUSEBUTTONUP, 9, 16, SDL_BUTTON_LEFT)}, {HostInput::Mouse(8, 8, 2)}},
      {{wheel}, {wheel_input}},
      // A closed window sends its close and the quit: one close, and one each time after.
      {{WindowEvent(SDL_WINDOWEVENT_CLOSE), quit}, {HostInput{HostInput::Kind::kClose}}},
      {{WindowEvent(SDL_WINDOWEVENT_CLOSE), quit}, {HostInput{HostInput::Kind::kClose}}},
  };
  SDL_StartTextInput();
  ExpectInputs(cases);
}

TEST_F(SdlFrontEndTest, TypedTextIsTheLayoutsCharacterOnItsKey) {
  constexpr std::uint16_t kAltBits = keyboard::kAlt | keyboard::kLeftAlt;
  const EventCase cases[] = {
      // A German layout's Shift+7 and Shift+2, and its right Shift told apart.
      {{KeyDown(SDLK_7, KMOD_LSHIFT), Text("/")}, {Key(0x082F, keyboard::kLeftShift)}},
      {{KeyDown(SDLK_2, KMOD_RSHIFT), Text("\"")}, {Key(0x0322, keyboard::kRightShift)}},
      {{KeyDown(SDLK_SPACE, KMOD_NONE), Text(" ")}, {Key(0x3920, 0)}},
      // A dead key types nothing; the key after it types the composed character.
      {{KeyDown(0xB4, KMOD_NONE, SDL_SCANCODE_EQUALS), KeyUp(0xB4, KMOD_NONE, SDL_SCANCODE_EQUALS),
        KeyDown(SDLK_e, KMOD_NONE), Text("\u00e9")},
       {Key(0x1282, 0)}},
      // A key's text is its own even when another key went down before it came.
      {{KeyDown(SDLK_n, KMOD_LSHIFT), KeyDown(SDLK_o, KMOD_NONE), Text("\u00d1"), Text("o")},
       {Key(0x31A5, keyboard::kLeftShift), Key(0x186F, 0)}},
      // AltGr (right Alt, or Ctrl and Alt) types the layout's character without Alt.
      {{KeyDown(SDLK_q, KMOD_RALT), Text("@")}, {Key(0x1040, 0)}},
      {{KeyDown(SDLK_7, KMOD_LCTRL | KMOD_RALT), Text("{")}, {Key(0x087B, 0)}},
      {{KeyDown(SDLK_m, KMOD_MODE), Text("\u00b5")}, {Key(0x32E6, 0)}},
      // Right Alt whose text is the key's own, or that brings none, is Alt.
      {{KeyDown(SDLK_x, KMOD_RALT), Text("x")}, {Key(0x2D00, kAltBits)}},
      {{KeyDown(SDLK_x, KMOD_RALT)}, {Key(0x2D00, kAltBits)}},
      {{KeyDown(SDLK_x, KMOD_RALT), KeyDown(SDLK_y, KMOD_RALT)},
       {Key(0x2D00, kAltBits), Key(0x1500, kAltBits)}},
      // Characters code page 437 lacks are refused, the rest of a text still typed.
      {{KeyDown(SDLK_e, KMOD_RALT), Text("\u20ac")}, {}},
      {{KeyDown(SDLK_e, KMOD_NONE), Text("\u20ac")}, {}},
      {{Text("\u20ac\u00fc")}, {Key(0x0081, 0)}},
      // An input method's text: the key gets the first character, the rest none.
      {{KeyDown(SDLK_n, KMOD_NONE), Text("\u00f1a")}, {Key(0x31A4, 0), Key(0x0061, 0)}},
      {{Text("\u00e4\u00df")}, {Key(0x0084, 0), Key(0x00E1, 0)}},
      // Keys emitted at once are not typed again by their text.
      {{KeyDown(SDLK_KP_DIVIDE, KMOD_NONE), Text("/")}, {Key(0x352F, 0)}},
      {{KeyDown(SDLK_7, KMOD_LALT | KMOD_LSHIFT), Text("/")},
       {Key(0x7E00, kAltBits | keyboard::kLeftShift)}},
      // Text after an emitted key that is not its own is typed.
      {{KeyDown(SDLK_F1, KMOD_NONE), Text("z")}, {Key(0x3B00, 0), Key(0x007A, 0)}},
  };
  SDL_StartTextInput();
  ExpectInputs(cases);
}

TEST_F(SdlFrontEndTest, WithoutTextInputKeysTypeTheUsLayoutsCharacters) {
  const EventCase cases[] = {
      {{KeyDown(SDLK_a, KMOD_NONE)}, {Key(0x1E61, 0)}},
      {{KeyDown(SDLK_7, KMOD_LSHIFT), Text("/")}, {Key(0x0826, keyboard::kLeftShift)}},
      {{KeyDown(SDLK_2, KMOD_RSHIFT)}, {Key(0x0340, keyboard::kRightShift)}},
      {{KeyDown(SDLK_q, KMOD_RALT), Text("@")}, {Key(0x1000, keyboard::kAlt | keyboard::kLeftAlt)}},
      {{Text("\u00e9")}, {}},
  };
  SDL_StopTextInput();
  ExpectInputs(cases);
  SDL_StartTextInput();
}

TEST_F(SdlFrontEndTest, LettersTypedWithCapsLockLeaveTheBiosAsTyped) {
  keyboard::ToggleCapsLock();
  SDL_StartTextInput();
  const struct {
    SDL_Event key, text;
    std::uint16_t read;
  } cases[] = {
      {KeyDown(SDLK_a, KMOD_CAPS), Text("A"), 0x1E41},
      {KeyDown(SDLK_a, KMOD_CAPS | KMOD_LSHIFT), Text("a"), 0x1E61},
      {KeyDown(SDLK_7, KMOD_CAPS | KMOD_LSHIFT), Text("/"), 0x082F},
      // A letter no US key types: its key is the one at its place.
      {KeyDown(0xF6, KMOD_CAPS, SDL_SCANCODE_SEMICOLON), Text("\u00d6"), 0x2799},
  };
  for (const auto& c : cases) {
    SDL_Event key = c.key, text = c.text;
    ASSERT_EQ(SDL_PushEvent(&key), 1);
    ASSERT_EQ(SDL_PushEvent(&text), 1);
    std::vector<HostInput> inputs;
    window_->TakeInput(inputs);
    ASSERT_EQ(inputs.size(), 1u);
    keyboard::Press(inputs[0].key);
    EXPECT_EQ(keyboard::ReadKeystroke(true), c.read) << "case " << &c - cases;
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
