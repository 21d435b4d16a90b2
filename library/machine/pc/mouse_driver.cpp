#include "mouse_driver.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "video_bios.h"

namespace velkore::machine::mouse {
namespace {

constexpr int kVirtualWidth = 640;
constexpr int kPixelsPerRow = 8;
constexpr std::uint16_t kButtonCount = 3;

struct Driver {
  bool installed = [] {
    const char* setting = std::getenv("VPC_MOUSE");
    return setting == nullptr || std::strcmp(setting, "0") != 0;
  }();
  int hide_level = 1;  // the pointer shows at 0
  State state;
  // The host's pointer cannot be moved by the program. A set position is kept as an
  // offset from where the host last reported its pointer; later reports move the
  // driver's pointer by as much as the host's moves.
  int host_x = 0, host_y = 0;
  int offset_x = 0, offset_y = 0;
  EventHandler handler = nullptr;
  std::uint16_t mask = 0;
  std::uint16_t screen_mask = 0x7FFF, pointer_mask = 0x7F00;
  int wheel = 0;
};

Driver& TheDriver() {
  static Driver driver;
  return driver;
}

int PixelsPerColumn() {
  return kVirtualWidth / std::max(video::Columns(), 1);
}

int VirtualHeight() {
  return std::max(video::Rows(), 1) * kPixelsPerRow;
}

// The press and release conditions of one button bit (left, right, middle).
std::uint16_t ButtonConditions(std::uint16_t before, std::uint16_t after) {
  static constexpr std::uint16_t kPressed[] = {kLeftPressed, kRightPressed, kMiddlePressed};
  static constexpr std::uint16_t kReleased[] = {kLeftReleased, kRightReleased, kMiddleReleased};
  std::uint16_t conditions = 0;
  for (int bit = 0; bit < 3; ++bit) {
    const bool was = before >> bit & 1, is = after >> bit & 1;
    if (!was && is) conditions |= kPressed[bit];
    if (was && !is) conditions |= kReleased[bit];
  }
  return conditions;
}

}  // namespace

void SetInstalled(bool installed) {
  TheDriver().installed = installed;
}

bool Installed() {
  return TheDriver().installed;
}

std::uint16_t Reset(std::uint16_t& buttons) {
  Driver& d = TheDriver();
  if (!d.installed) {
    buttons = 0;
    return 0;
  }
  d.hide_level = 1;
  d.handler = nullptr;
  d.mask = 0;
  d.screen_mask = 0x7FFF;
  d.pointer_mask = 0x7F00;
  d.wheel = 0;
  d.offset_x = d.offset_y = 0;
  d.state.x = static_cast<std::uint16_t>(kVirtualWidth / 2);
  d.state.y = static_cast<std::uint16_t>(VirtualHeight() / 2);
  buttons = kButtonCount;
  return 0xFFFF;
}

void ShowPointer() {
  Driver& d = TheDriver();
  if (d.hide_level > 0) --d.hide_level;
}

void HidePointer() {
  ++TheDriver().hide_level;
}

State GetState() {
  return TheDriver().state;
}

void SetPosition(std::uint16_t x, std::uint16_t y) {
  Driver& d = TheDriver();
  d.state.x = static_cast<std::uint16_t>(std::min<int>(x, kVirtualWidth - 1));
  d.state.y = static_cast<std::uint16_t>(std::min<int>(y, VirtualHeight() - 1));
  d.offset_x = d.state.x - d.host_x;
  d.offset_y = d.state.y - d.host_y;
}

void SetTextPointer(std::uint16_t type, std::uint16_t screen_mask, std::uint16_t pointer_mask) {
  if (type != 0) return;  // the hardware cursor as pointer is not modelled
  TheDriver().screen_mask = screen_mask;
  TheDriver().pointer_mask = pointer_mask;
}

void ExchangeHandler(EventHandler& handler, std::uint16_t& mask) {
  Driver& d = TheDriver();
  std::swap(d.handler, handler);
  std::swap(d.mask, mask);
}

Pointer PointerForPicture() {
  const Driver& d = TheDriver();
  Pointer pointer;
  pointer.shown = d.installed && d.hide_level == 0;
  // Asked around every change to the cells: where a hidden pointer would be is no one's
  // business, and working it out reads the video mode.
  if (!pointer.shown) return pointer;
  pointer.column = d.state.x / PixelsPerColumn();
  pointer.row = d.state.y / kPixelsPerRow;
  pointer.screen_mask = d.screen_mask;
  pointer.pointer_mask = d.pointer_mask;
  return pointer;
}

Size VirtualScreen() {
  return {kVirtualWidth, VirtualHeight()};
}

void ReportCell(int column, int row, std::uint16_t buttons) {
  Report((std::clamp(column, 1, std::max(video::Columns(), 1)) - 1) * PixelsPerColumn(),
         (std::clamp(row, 1, std::max(video::Rows(), 1)) - 1) * kPixelsPerRow, buttons);
}

void ReportWheel(int notches) {
  Driver& d = TheDriver();
  if (d.installed) d.wheel = std::clamp(d.wheel + notches, -32768, 32767);
}

std::int16_t TakeWheel() {
  return static_cast<std::int16_t>(std::exchange(TheDriver().wheel, 0));
}

void Report(int x, int y, std::uint16_t buttons) {
  Driver& d = TheDriver();
  if (!d.installed) return;
  d.host_x = x;
  d.host_y = y;
  x = std::clamp(x + d.offset_x, 0, kVirtualWidth - 1);
  y = std::clamp(y + d.offset_y, 0, VirtualHeight() - 1);
  std::uint16_t conditions = ButtonConditions(d.state.buttons, buttons);
  if (x != d.state.x || y != d.state.y) conditions |= kMoved;
  d.state = State{buttons, static_cast<std::uint16_t>(x), static_cast<std::uint16_t>(y)};
  if (d.handler != nullptr && (conditions & d.mask) != 0)
    d.handler(conditions, buttons, d.state.x, d.state.y);
}

}  // namespace velkore::machine::mouse
