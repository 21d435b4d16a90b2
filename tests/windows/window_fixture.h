// What the tests of labels, windows, dialogs and help share: an application to own the
// controls, whose idle routine stands in for the user (and quits when a test would
// otherwise wait forever), and readers of the screen's cells.
#pragma once

#include <functional>
#include <initializer_list>
#include <string>
#include <utility>

#include "application.h"
#include "machine_fixture.h"
#include "text_screen.h"

namespace window_test {

using namespace velkore;

inline TRect Rect(int x, int y, int w, int h) {
  return TRect{static_cast<std::int16_t>(x), static_cast<std::int16_t>(y),
               static_cast<std::int16_t>(w), static_cast<std::int16_t>(h)};
}

inline std::uint8_t CharAt(int x, int y) {
  return ScreenPage[((y - 1) * ScreenColumns() + (x - 1)) * 2];
}
inline std::uint8_t AttrAt(int x, int y) {
  return ScreenPage[((y - 1) * ScreenColumns() + (x - 1)) * 2 + 1];
}
// `length` characters of row y from column x.
inline std::string RowText(int x, int y, int length) {
  std::string text;
  for (int i = 0; i < length; ++i) text += static_cast<char>(CharAt(x + i, y));
  return text;
}
inline std::string ScreenCells() {
  return std::string(reinterpret_cast<const char*>(ScreenPage),
                     static_cast<std::size_t>(ScreenBytes()));
}

// Puts `keys` into `section` of a settings file kept in memory.
inline void FillSection(TConfigFile& file, const ShortText& section,
                        std::initializer_list<std::pair<const char*, const char*>> keys) {
  file.SetAutoAdd(true);
  file.OpenSection(section);
  for (const auto& [key, value] : keys) file.SetValue(key, value);
}

inline void PostCommand(std::uint16_t command) {
  PutCommand(command, nullptr);
}
inline void PostMouse(std::uint16_t what, int x, int y) {
  TEvent e;
  e.What = what;
  e.Mouse = TMouseEventData{0, 0, static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y), 0};
  PutEvent(e);
}
// A click: the pointer moved onto the cell, pressed and released there.
inline void PostClick(int x, int y) {
  PostMouse(EventMouseMove, x, y);
  PostMouse(EventMouseDown, x, y);
  PostMouse(EventMouseUp, x, y);
}

// The user: `on_idle` runs each time the queue is empty; after `kPatience` idle calls
// the application quits, so a loop that never ends fails the test instead of hanging it.
class TUserApplication : public TApplication {
 public:
  static constexpr int kPatience = 50;
  TUserApplication() : TApplication(nullptr, "APP") {
    PlayStartTone = false;
    PlayEndTone = false;
  }
  ~TUserApplication() override { TearDown(); }
  void Idle() override {
    ++idles;
    if (idles > kPatience) {
      Quit();
    } else if (on_idle) {
      on_idle();
    }
  }
  std::function<void()> on_idle;
  int idles = 0;
};

// Takes a control out of the tree and frees it.
template <class Control>
void Free(Control*& control) {
  TControl* freed = control;
  Application->FreeChild(freed);
  control = nullptr;
}

// A test with the application shown over a screen of dots; controls placed on it are
// shown with Show().
class WindowTest : public suite_test::EventsTest {
 protected:
  void SetUp() override {
    EventsTest::SetUp();
    application = new TUserApplication;
    application->Show();
    TextAttr = 0x07;
    Window(1, 1, 80, 25);
    ScrollEnabled = false;
    for (int row = 1; row <= 25; ++row) {
      GotoXY(1, row);
      WriteText(CharStr('.', 80));
    }
    ScrollEnabled = true;
  }
  void TearDown() override {
    delete application;
    ReleaseUpdateBuffer();
    EventsTest::TearDown();
  }
  TUserApplication* application = nullptr;
};

}  // namespace window_test
