#include "mode13.h"

#include <array>

#include "accounted_heap.h"
#include "events.h"
#include "exit_chain.h"
#include "palette.h"
#include "pc_memory.h"
#include "text_screen.h"

namespace velkore {
namespace {

constexpr int kHeapOverflow = 203;
constexpr std::uint16_t kGraphicsMode = 0x13;
constexpr std::uint16_t kColourTextMode = 0x03;

// The library's mode set reads the video state again, which sets the mouse up and shows
// its pointer. The saver turned the mouse off before it started, and a BIOS mode set would
// have left it so: the pointer stays hidden over the picture.
void SetModeKeepingMouseOff(std::uint16_t mode) {
  const bool mouse_off = !MousePresent;
  SetVideoMode(mode);
  if (mouse_off) MouseOff();
}

}  // namespace

std::uint8_t* FrameBuffer() {
  return machine::RealPointer(machine::kGraphicsSegment, 0);
}

void EnterGraphicsMode() {
  SetModeKeepingMouseOff(kGraphicsMode);
}

void LeaveGraphicsMode() {
  SetModeKeepingMouseOff(kColourTextMode);
}

std::uint8_t* TakePictureBuffer() {
  void* block = machine::HeapAllocate(kPicturePixels);
  if (block == nullptr) Halt(kHeapOverflow);
  return static_cast<std::uint8_t*>(block);
}

void FreePictureBuffer(std::uint8_t*& buffer) {
  if (buffer != nullptr) machine::HeapFree(buffer);
  buffer = nullptr;
}

void LoadColourRamps() {
  std::array<std::uint8_t, 3 * 256> dac{};
  for (int colour = 0; colour < 256; ++colour) {
    const int hue = colour / 64;
    const auto k = static_cast<std::uint8_t>(colour % 64);
    std::uint8_t* rgb = &dac[static_cast<std::size_t>(3 * colour)];
    if (hue == 3) {
      rgb[0] = rgb[1] = rgb[2] = k;
    } else {
      rgb[hue] = k;
    }
  }
  SetDacBlock(0, 256, dac.data());
}

}  // namespace velkore
