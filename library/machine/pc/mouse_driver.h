// The mouse driver (interrupt 33h) of the virtual PC. It keeps the pointer in pixels of
// its virtual screen (640 wide in every mode, 8 rows of pixels to a text row) and the
// buttons (bit 0 left, bit 1 right, bit 2 middle), shows a text pointer by masks, and
// calls the program's event handler on the changes it asked for. The front-ends report
// the host mouse in the pixels of that virtual screen.
#pragma once

#include <cstdint>

namespace velkore::machine::mouse {

// Event handler conditions (the CX mask of function 0Ch/14h).
inline constexpr std::uint16_t kMoved = 0x01;
inline constexpr std::uint16_t kLeftPressed = 0x02;
inline constexpr std::uint16_t kLeftReleased = 0x04;
inline constexpr std::uint16_t kRightPressed = 0x08;
inline constexpr std::uint16_t kRightReleased = 0x10;
inline constexpr std::uint16_t kMiddlePressed = 0x20;
inline constexpr std::uint16_t kMiddleReleased = 0x40;

// Called with the conditions that happened, the buttons and the pointer in pixels.
using EventHandler = void (*)(std::uint16_t conditions, std::uint16_t buttons, std::uint16_t x,
                              std::uint16_t y);

// Whether a mouse is installed: yes unless VPC_MOUSE is "0"; tests may change it.
void SetInstalled(bool installed);
bool Installed();

// AX=0000h: FFFFh when a mouse is installed (else 0), `buttons` its button count. The
// pointer goes hidden to the screen's centre, the event handler is removed and host
// reports are taken as they come again (no offset).
std::uint16_t Reset(std::uint16_t& buttons);
void ShowPointer();  // AX=0001h
void HidePointer();  // AX=0002h: each hide needs a show before the pointer is seen again
struct State {
  std::uint16_t buttons = 0, x = 0, y = 0;
};
State GetState();                                    // AX=0003h
// AX=0004h. The host's pointer stays where it is: from now on the driver's pointer is
// the host's plus the offset between the two, so a host move of one row moves it one row
// from here, in the terminal and the window alike.
void SetPosition(std::uint16_t x, std::uint16_t y);
// AX=000Ah: BX 0 a software pointer: the cell under it becomes
// (cell AND screen_mask) XOR pointer_mask. It is drawn into the pictures only
// (TakeSnapshot), never into video memory, so a program reads its own cells back.
void SetTextPointer(std::uint16_t type, std::uint16_t screen_mask, std::uint16_t pointer_mask);
// AX=0014h: puts `handler` in for the conditions of `mask` and gives back the previous
// handler and mask in their place.
void ExchangeHandler(EventHandler& handler, std::uint16_t& mask);

// What the picture needs: whether the pointer is shown, and when it is, its cell
// (0-based) and masks.
struct Pointer {
  bool shown = false;
  int column = 0, row = 0;
  std::uint16_t screen_mask = 0x7FFF, pointer_mask = 0x7F00;
};
Pointer PointerForPicture();

// The virtual screen: 640 pixels wide in every mode, 8 rows of pixels to a text row.
struct Size {
  int width = 0, height = 0;
};
Size VirtualScreen();

// The host side: the host's mouse is at pixel (x, y) of the virtual screen with these
// buttons held; the driver's pointer goes there plus the offset of the last set position
// (clamped to the screen).
void Report(int x, int y, std::uint16_t buttons);
// The same over the top-left pixel of a cell (1-based) of the PC's screen.
void ReportCell(int column, int row, std::uint16_t buttons);
// The wheel turned by `notches` (positive towards the user). The count gathers until a
// program takes it.
void ReportWheel(int notches);
std::int16_t TakeWheel();

}  // namespace velkore::machine::mouse
