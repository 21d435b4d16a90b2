// vpcdemo [SECONDS [busy]]: a screen for trying the virtual PC's front-ends by hand. It
// draws frames, lines, the 256 characters and the 16 colours, counts ticks for a few
// seconds (3 by default) while idling, and ends; with "busy" it never idles and polls
// the tick count flat out instead, as a program written for a PC alone might. Not one
// of the suite's programs.
//
//   VPC_DISPLAY=terminal build/tools-demo/vpcdemo
//   VPC_DISPLAY=headless VPC_SCREEN_PNG=demo.png VPC_SCREEN_TEXT=demo.txt build/tools-demo/vpcdemo
//   0
#include <string>

#include "draw_line.h"
#include "exit_chain.h"
#include "machine_detect.h"
#include "platform_start.h"
#include "text_screen.h"
#include "timer_reads.h"

using namespace velkore;

namespace {

void Put(int x, int y, const std::string& text) {
  GotoXY(x, y);
  WriteText(ShortText(text));
}

void DrawCharacters() {
  TextAttr = 0x1F;
  DrawBox(2, 2, 37, 11, 3);
  Put(4, 2, " 256 characters ");
  TextAttr = 0x1E;
  for (int code = 0; code < 256; ++code) {
    GotoXY(4 + code % 32, 3 + code / 32);
    WriteChar(static_cast<char>(code));
  }
}

void DrawColours() {
  SetBlink(false);
  TextAttr = 0x07;
  DrawBox(40, 2, 78, 11, 0);
  Put(42, 2, " 16 colours ");
  for (int color = 0; color < 16; ++color) {
    TextAttr = static_cast<std::uint8_t>(color << 4 | (color < 8 ? 0x0F : 0x00));
    Put(42 + (color % 8) * 4, 4 + (color / 8) * 3, " " + std::to_string(color) + " ");
  }
  TextAttr = 0x0E;
  Put(42, 10, "attribute bit 7: bright background");
}

void DrawJoins() {
  TextAttr = 0x0B;
  DrawBox(2, 13, 37, 21, 0);
  DrawBox(10, 15, 30, 20, 3);
  DrawLine(2, 17, 36, 0);
  DrawLine(20, 13, 9, kLineVertical | kLineDouble);
  DrawShadow(10, 15, 30, 20, true);
}

}  // namespace

int main(int argc, char** argv) {
  StartPlatform(argc, argv, machine::DisplayUse::kFullScreen, true);
  const int seconds = argc > 1 ? std::stoi(argv[1]) : 3;
  const bool busy = argc > 2 && std::string(argv[2]) == "busy";
  TextAttr = 0x07;
  ClrScr();
  DrawCharacters();
  DrawColours();
  DrawJoins();
  TextAttr = 0x70;
  Put(1, 25, " vpcdemo: the virtual PC's display " + std::string(45, ' '));
  HideCursor();
  const std::uint32_t start = machine::timer::ReadTickCount();
  const std::uint32_t end = start + static_cast<std::uint32_t>(seconds * 182 / 10);
  if (!busy) IdleMode = kIdleHalt;
  for (std::uint32_t now = start; now < end; now = machine::timer::ReadTickCount()) {
    TextAttr = 0x0A;
    Put(42, 15, "ticks: " + std::to_string(now - start) + "   ");
    if (!busy) IdleRoutine();
  }
  TextAttr = 0x07;
  RestoreCursorShape();
  GotoXY(1, 23);
  Halt(0);
}
