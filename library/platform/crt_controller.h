// The two VGA registers a smooth scroll needs: the input status register, whose vertical
// retrace bit paces a change to once per displayed frame, and the CRT controller's preset
// row scan, which starts the picture some pixel rows down into the first character row.
#pragma once

#include <cstdint>

namespace velkore {

// Waits until the vertical retrace is under way (port 3DAh bit 3 set), then until it is
// over: returns once per displayed frame, just after the retrace.
void WaitRetrace();
// CRT controller register 8 (index port 3D4h, data 3D5h): the display starts `scan`
// pixel rows into the first character row, and as much of the row below the screen
// comes into view at the bottom.
void SetPresetRowScan(std::uint8_t scan);

}  // namespace velkore
