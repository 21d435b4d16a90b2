// pixels_probe DIR [graphics]: a full-screen program for the tests with a real terminal
// that shows images. It shows a text screen in a font of its own (with "graphics", a
// mode 13h picture), lets the front-end present it, then writes the picture as the
// headless PNG renders it (DIR/shown.rgb, RGB rows) and what the test needs to find it
// on the terminal (DIR/shown.txt: picture width and height, the terminal's cell width and
// height), and waits to be ended (the terminal's hang-up) or for 30 seconds.
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <string>
#include <vector>

#include "events.h"
#include "exit_chain.h"
#include "pc_memory.h"
#include "platform_start.h"
#include "rom_fonts.h"
#include "screen_snapshot.h"
#include "terminal_probe.h"
#include "text_screen.h"
#include "video_bios.h"

using namespace velkore;

namespace {

void ShowUserFontText() {
  std::vector<std::uint8_t> font(machine::kRomFont8x16.begin(), machine::kRomFont8x16.end());
  for (std::size_t code = 'A'; code <= 'Z'; ++code) font[code * 16 + 8] ^= 0x7E;  // struck through
  machine::video::LoadUserFont(font.data(), 16, 256, 0, 0, true);
  for (int row = 1; row <= 25; ++row) {
    GotoXY(1, row);
    TextAttr = static_cast<std::uint8_t>(row % 8 * 16 + (15 - row % 16));
    WriteText(ShortText(
        "THE QUICK BROWN FOX \xC9\xCD\xBB\xB0\xB1\xB2 jumps over the lazy dog 0123456789"));
  }
  GotoXY(10, 12);
}

void ShowGraphics() {
  machine::video::SetMode(0x13);
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 320; ++x) {
      const int color = (x / 10 + y / 10) % 2 ? (x + y) % 256 : (x == y ? 15 : 0);
      machine::PokeByte(0xA000, static_cast<std::uint16_t>(y * 320 + x),
                        static_cast<std::uint8_t>(color));
    }
  }
}

void IdleFor(std::chrono::milliseconds time) {
  const auto end = std::chrono::steady_clock::now() + time;
  TEvent e;
  while (std::chrono::steady_clock::now() < end) GetEvent(e);
}

}  // namespace

int main(int argc, char** argv) {
  StartPlatform(argc, argv, machine::DisplayUse::kFullScreen, true);
  StartEventScheduler();
  const std::string dir = argc > 1 ? argv[1] : ".";
  if (argc > 2 && std::string(argv[2]) == "graphics") {
    ShowGraphics();
  } else {
    ShowUserFontText();
  }
  IdleFor(std::chrono::milliseconds(300));
  // The terminal draws no pointer before the mouse has reported, and none has.
  const machine::Picture picture = machine::RenderPicture(machine::TakeSnapshot(false));
  const machine::TerminalPixels cells = machine::KernelCellSize(STDOUT_FILENO);
  std::ofstream pixels(dir + "/shown.rgb", std::ios::binary);
  pixels.write(reinterpret_cast<const char*>(picture.rgb.data()),
               static_cast<std::streamsize>(picture.rgb.size()));
  pixels.close();
  // Written last: the test waits for it.
  std::ofstream sizes(dir + "/shown.txt");
  sizes << picture.width << ' ' << picture.height << ' ' << cells.cell_width << ' '
        << cells.cell_height << '\n';
  sizes.close();
  if (!pixels || !sizes) Halt(1);
  IdleFor(std::chrono::seconds(30));
  Halt(0);
}
