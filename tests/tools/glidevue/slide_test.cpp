// The slides as the display shows them, frame by frame: each presented picture's preset
// row scan and the row below the screen that it brings into view.
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <thread>

#include "display.h"
#include "events.h"
#include "front_end.h"
#include "headless_front_end.h"
#include "host_input.h"
#include "machine_clock.h"
#include "machine_fixture.h"
#include "memory_text.h"
#include "screen_snapshot.h"
#include "terminal_front_end.h"
#include "text.h"
#include "text_screen.h"
#include "viewer.h"

namespace suite_test {
namespace {

using namespace velkore;
using glidevue::Settings;
using glidevue::Text;
using glidevue::Viewer;

// The preset row scans shown while each line was below the screen (scans 0 and the full
// character height show no slide).
using SlideLog = std::map<std::string, std::set<int>>;

std::string RowText(const machine::ScreenSnapshot& s, int row) {
  std::string text;
  for (int column = 0; column < s.columns; ++column) {
    text += static_cast<char>(s.cells[static_cast<std::size_t>(row * s.columns + column)] & 0xFF);
  }
  return text.erase(text.find_last_not_of(' ') + 1);
}

class SlideRecorder : public machine::FrontEnd {
 public:
  explicit SlideRecorder(SlideLog& log) : log_(log) {}
  void Present(const machine::ScreenSnapshot& s) override {
    if (s.preset_row_scan > 0 && s.preset_row_scan < s.char_height) {
      log_[RowText(s, s.rows)].insert(s.preset_row_scan);
    }
  }
  void WaitForInput(std::chrono::steady_clock::time_point deadline) override {
    std::this_thread::sleep_until(deadline);
  }
  void Shutdown() override {}

 private:
  SlideLog& log_;
};

// The lines that slid in, and for each the scans its frames showed. A frame the host
// came too late to present may be missing, so each slide is checked by its step: every
// scan seen is a multiple of it, and a step below 4 shows at least one scan that a
// step twice as large would not give (15, where a slide towards the start begins, does
// not count).
void ExpectSlides(const SlideLog& log, const std::map<std::string, int>& steps) {
  ASSERT_EQ(log.size(), steps.size());
  for (const auto& [line, step] : steps) {
    ASSERT_TRUE(log.contains(line)) << line;
    const std::set<int>& seen = log.at(line);
    for (const int scan : seen) EXPECT_EQ(scan % step, 0) << line << " scan " << scan;
    if (step < 4) {
      EXPECT_TRUE(std::any_of(seen.begin(), seen.end(), [&](int scan) {
        return scan != 15 && scan % (2 * step) != 0;
      })) << line;
    }
  }
}

class Slides : public EventsTest {
 protected:
  void SetUp() override {
    EventsTest::SetUp();
    machine::clock::SetRate(1);
    machine::UseFrontEnd(std::make_unique<SlideRecorder>(log_));
    text_.ReadFirst(100);
  }
  void TearDown() override {
    machine::UseFrontEnd(std::make_unique<machine::HeadlessFrontEnd>());
    EventsTest::TearDown();
  }
  static std::string ScreenRow(int row) { return RowText(machine::TakeSnapshot(), row - 1); }

  SlideLog log_;
  Text text_{80, OnePart(NumberedText(100))};
};

// Page Down on 25 rows: 21 lines at once, then slides of 4, 2 and 1 pixel rows a frame.
TEST_F(Slides, PageDownSlidesItsLastThreeLinesSlowingDown) {
  Viewer viewer(text_, Settings{true, true});
  viewer.Show();
  viewer.ScrollForward(24);
  ExpectSlides(log_, {{"line 46", 4}, {"line 47", 2}, {"line 48", 1}});
  EXPECT_EQ(ScreenRow(1), "line 24");
  EXPECT_EQ(ScreenRow(25), "line 48");
  EXPECT_EQ(machine::TakeSnapshot().preset_row_scan, 0);
}

// Back towards the start the old last row stays in view below while the new first row
// slides in from above.
TEST_F(Slides, OneLineBackSlidesByOnePixelRow) {
  Viewer viewer(text_, Settings{true, true});
  viewer.Show();
  viewer.ScrollForward(5);
  log_.clear();
  viewer.ScrollBackward(1);
  ExpectSlides(log_, {{"line 29", 1}});
  EXPECT_EQ(ScreenRow(1), "line 4");
  EXPECT_EQ(ScreenRow(25), "line 28");
}

// Smooth scrolling off: no slide either way; towards the start off: none back.
TEST_F(Slides, NoneWhereTheSettingsSayNot) {
  for (const Settings settings :
       {Settings{false, true}, Settings{false, false}, Settings{true, false}}) {
    Viewer viewer(text_, settings);
    viewer.Show();
    viewer.ScrollForward(1);
    if (settings.smooth) log_.clear();
    viewer.ScrollBackward(1);
    EXPECT_EQ(log_, SlideLog{}) << settings.smooth << settings.smooth_up;
    EXPECT_EQ(ScreenRow(1), "line 0");
    EXPECT_EQ(ScreenRow(25), "line 24");
  }
}

TEST_F(Slides, NoneWithInputWaiting) {
  Viewer viewer(text_, Settings{true, true});
  viewer.Show();
  PutCommand(0x0105, nullptr);  // input waits: the line goes at once, the input stays
  viewer.ScrollForward(1);
  EXPECT_EQ(log_, SlideLog{});
  EXPECT_EQ(ScreenRow(25), "line 25");
  TEvent e;
  GetEvent(e);
  EXPECT_EQ(e.What, EventCommand);
}

// A search farther than a screen draws the page two lines short of the match, which the
// last two lines then slide to the first row; every match on the screen is coloured.
TEST_F(Slides, ASearchSlidesTheMatchUpAndColoursIt) {
  Viewer viewer(text_, Settings{true, true});
  viewer.Show();
  machine::UseInputScript(R"(/ "line 60" Enter wait:20 Esc)");
  viewer.Run();
  machine::StopInputScript();
  ExpectSlides(log_, {{"line 83", 2}, {"line 84", 1}});
  EXPECT_EQ(ScreenRow(1), "line 60");
  const machine::ScreenSnapshot s = machine::TakeSnapshot();
  for (int column = 0; column < 8; ++column) {
    EXPECT_EQ(s.cells[static_cast<std::size_t>(column)] >> 8, column < 7 ? 0x30 : 0x07) << column;
  }
}

// What a child that slides a line in on a terminal showing sixel images writes to it.
std::string SlideOnASixelTerminal(Text& text) {
  int master = -1;
  const pid_t child = forkpty(&master, nullptr, nullptr, nullptr);
  if (child == 0) {
    machine::UseFrontEnd(std::make_unique<machine::TerminalFrontEnd>(
        STDIN_FILENO, STDOUT_FILENO,
        machine::TerminalCapabilities{.images = machine::TerminalImages::kSixel}));
    Viewer viewer(text, Settings{true, true});
    viewer.Show();
    viewer.ScrollForward(1);
    machine::UseFrontEnd(std::make_unique<machine::HeadlessFrontEnd>());
    _exit(0);
  }
  std::string output;
  char buffer[4096];
  int status = 0;
  for (bool ended = false; !ended;) {
    ended = waitpid(child, &status, WNOHANG) == child;
    pollfd readable{master, POLLIN, 0};
    while (poll(&readable, 1, ended ? 0 : 50) > 0) {
      const ssize_t got = read(master, buffer, sizeof buffer);
      if (got <= 0) break;
      output.append(buffer, static_cast<std::size_t>(got));
    }
  }
  close(master);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  return output;
}

// Where the terminal shows images, the slide stays in its cells as the still screen
// does, moving by a whole row half way: the text keeps the terminal's font throughout.
TEST_F(Slides, StaysInTheCellsOfATerminalThatShowsImages) {
  const std::string output = SlideOnASixelTerminal(text_);
  EXPECT_NE(output.find("line 0"), std::string::npos);  // the page, in cells
  EXPECT_EQ(output.find("\x1bP"), std::string::npos);  // no sixel image
}

}  // namespace
}  // namespace suite_test
