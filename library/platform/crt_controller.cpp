/*
 * Polls the VGA input status port to pace display changes to each frame, and sets the preset row
 * scan through the CRT controller's index and data ports.
 */
#include "crt_controller.h"

#include "ports.h"

namespace velkore {
namespace {

constexpr std::uint16_t kInputStatus = 0x3DA;
constexpr std::uint8_t kVerticalRetrace = 0x08;
constexpr std::uint16_t kCrtcIndex = 0x3D4;
constexpr std::uint16_t kCrtcData = 0x3D5;
constexpr std::uint8_t kPresetRowScan = 0x08;

bool InVerticalRetrace() {
  return (machine::ports::In(kInputStatus) & kVerticalRetrace) != 0;
}

}  // namespace

void WaitRetrace() {
  while (!InVerticalRetrace()) {
  }
  while (InVerticalRetrace()) {
  }
}

void SetPresetRowScan(std::uint8_t scan) {
  // The index goes first: the data port writes whichever register the index last selected.
  machine::ports::Out(kCrtcIndex, kPresetRowScan);
  machine::ports::Out(kCrtcData, scan);
}

}  // namespace velkore
