/*
 * One static Adapter holds all VGA state. CRTC accesses past the register array are dropped, with
 * reads giving 0, and the locations join their high and low registers.
 */
#include "vga.h"

namespace velkore::machine::vga {

Adapter& State() {
  static Adapter adapter;
  return adapter;
}

std::uint8_t ReadCrtc(std::uint8_t index) {
  return index < State().crtc.size() ? State().crtc[index] : 0;
}

void WriteCrtc(std::uint8_t index, std::uint8_t value) {
  if (index < State().crtc.size()) State().crtc[index] = value;
}

std::uint16_t CursorLocation() {
  return static_cast<std::uint16_t>(ReadCrtc(kCrtcCursorHigh) << 8 | ReadCrtc(kCrtcCursorLow));
}

std::uint16_t DisplayStart() {
  return static_cast<std::uint16_t>(ReadCrtc(kCrtcStartHigh) << 8 | ReadCrtc(kCrtcStartLow));
}

}  // namespace velkore::machine::vga
