/*
 * Keeps one VGA adapter in a function-local static created on first use, whose CRTC registers are
 * read and written by index: a write past the table is dropped and a read past it gives 0. The
 * cursor and display-start addresses each join a high and a low register, and the input status
 * comes from the host's steady clock, not from stored state.
 */
#include "vga.h"

#include <chrono>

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

std::uint8_t ReadInputStatus() {
  // 449 lines per frame of which 400 are shown; the retrace pulse takes 2 lines.
  constexpr std::int64_t kFrameNs = 1'000'000'000 / 70;
  constexpr std::int64_t kLines = 449;
  const auto now = std::chrono::steady_clock::now().time_since_epoch();
  const std::int64_t line = std::chrono::duration_cast<std::chrono::nanoseconds>(now).count() %
                            kFrameNs * kLines / kFrameNs;
  std::uint8_t status = 0;
  if (line >= 400) status |= 0x01;
  if (line >= 412 && line < 414) status |= 0x08;
  return status;
}

std::uint16_t CursorLocation() {
  return static_cast<std::uint16_t>(ReadCrtc(kCrtcCursorHigh) << 8 | ReadCrtc(kCrtcCursorLow));
}

std::uint16_t DisplayStart() {
  return static_cast<std::uint16_t>(ReadCrtc(kCrtcStartHigh) << 8 | ReadCrtc(kCrtcStartLow));
}

}  // namespace velkore::machine::vga
