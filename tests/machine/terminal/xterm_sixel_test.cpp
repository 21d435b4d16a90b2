// A real terminal that shows sixel images: xterm as a VT340 on an X server of the test's
// own. A program in a font of its own, and one in mode 13h, must look on it as the
// headless PNG of the same screen, scaled to the terminal's cells. Skipped where xterm
// or Xvfb is missing (packages xterm, xvfb).
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "screen_snapshot.h"
#include "x_pixels.h"
#include "x_server.h"

namespace suite_test {
namespace {

namespace fs = std::filesystem;
using velkore::machine::Picture;

bool OnPath(const std::string& program) {
  const char* path = std::getenv("PATH");
  std::stringstream directories(path != nullptr ? path : "");
  std::string directory;
  while (std::getline(directories, directory, ':')) {
    if (access((directory + "/" + program).c_str(), X_OK) == 0) return true;
  }
  return false;
}

XServer g_server;
std::string g_display, g_why_not;

class XtermSixelTest : public testing::TestWithParam<const char*> {
 protected:
  static void SetUpTestSuite() {
    if (!OnPath("xterm")) {
      g_why_not = "no xterm (package xterm)";
      return;
    }
    g_display = g_server.Start(g_why_not);
  }
  static void TearDownTestSuite() { g_server.Stop(); }
  void SetUp() override {
    if (g_display.empty()) GTEST_SKIP() << g_why_not;
    dir_ = fs::temp_directory_path() / ("xterm_sixel_" + std::to_string(getpid()));
    fs::create_directories(dir_);
  }
  void TearDown() override {
    if (xterm_ > 0) {
      kill(xterm_, SIGTERM);
      waitpid(xterm_, nullptr, 0);
    }
    fs::remove_all(dir_);
  }

  // Starts xterm in the screen's corner running the probe, as a user would a program.
  void StartXterm(const std::string& mode) {
    xterm_ = fork();
    if (xterm_ == 0) {
      setenv("DISPLAY", g_display.c_str(), 1);
      setenv("VPC_MACHINE_STATE", "off", 1);
      setenv("VPC_SOUND", "off", 1);
      unsetenv("VPC_DISPLAY");
      unsetenv("VPC_TERMINAL_PIXELS");
      execlp("xterm", "xterm", "-ti", "vt340", "-xrm", "XTerm*decTerminalID: vt340", "-xrm",
             "XTerm*numColorRegisters: 256", "-fa", "DejaVu Sans Mono", "-fs", "11", "-geometry",
             "80x26+0+0", "-e", PIXELS_PROBE, dir_.c_str(), mode.c_str(),
             static_cast<char*>(nullptr));
      _exit(127);
    }
  }

  // Waits for the probe's files: the picture and the sizes (width, height, cell width
  // and height).
  bool ReadShown(Picture& picture, int& cell_width, int& cell_height) {
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!fs::exists(dir_ / "shown.txt")) {
      if (std::chrono::steady_clock::now() > give_up) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));  // the file's last bytes
    std::ifstream(dir_ / "shown.txt") >> picture.width >> picture.height >> cell_width >>
        cell_height;
    std::ifstream pixels(dir_ / "shown.rgb", std::ios::binary);
    picture.rgb.resize(static_cast<std::size_t>(picture.width) * picture.height * 3);
    pixels.read(reinterpret_cast<char*>(picture.rgb.data()),
                static_cast<std::streamsize>(picture.rgb.size()));
    return pixels.good() && cell_width > 0 && cell_height > 0;
  }

  fs::path dir_;
  pid_t xterm_ = -1;
};

// The pixels of the area at (left, top) of the shot that differ from the picture scaled
// to it (each pixel the picture pixel under its centre) by more than the sixel
// colours' rounding.
int WrongPixels(const Picture& shot, int left, int top, int width, int height,
                const Picture& picture) {
  int wrong = 0;
  for (int y = 0; y < height; ++y) {
    const int py = (2 * y + 1) * picture.height / (2 * height);
    for (int x = 0; x < width; ++x) {
      const int px = (2 * x + 1) * picture.width / (2 * width);
      const std::uint8_t* a =
          &shot.rgb[static_cast<std::size_t>(((top + y) * shot.width + left + x) * 3)];
      const std::uint8_t* b = &picture.rgb[static_cast<std::size_t>((py * picture.width + px) * 3)];
      for (int i = 0; i < 3; ++i) {
        if (std::abs(a[i] - b[i]) > 3) {
          ++wrong;
          break;
        }
      }
    }
  }
  return wrong;
}

TEST_P(XtermSixelTest, ShowsTheHeadlessPictureScaledToItsCells) {
  StartXterm(GetParam());
  Picture picture;
  int cell_width = 0, cell_height = 0;
  ASSERT_TRUE(ReadShown(picture, cell_width, cell_height)) << "the program showed nothing";
  std::this_thread::sleep_for(std::chrono::milliseconds(500));  // xterm draws the image
  // 80 x 25 cells, in a terminal of 26 rows (the last is never an image's).
  const int width = 80 * cell_width, height = 25 * cell_height;
  const Picture shot = XScreenCorner(g_display, width + 16, height + 16);
  ASSERT_EQ(shot.width, width + 16);
  // The image's corner is the text area's, inside xterm's window border.
  int fewest = width * height;
  for (int top = 0; top <= 8; ++top) {
    for (int left = 0; left <= 8; ++left) {
      fewest = std::min(fewest, WrongPixels(shot, left, top, width, height, picture));
    }
  }
  EXPECT_EQ(fewest, 0) << "of " << width * height << " pixels, cells " << cell_width << " x "
                       << cell_height;
}

INSTANTIATE_TEST_SUITE_P(Screens, XtermSixelTest, testing::Values("font", "graphics"));

}  // namespace
}  // namespace suite_test
