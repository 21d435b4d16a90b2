// The I/O ports that the suite's programs use, each backed by a small hardware unit:
//   40h-43h  the interval timer (pit.h)
//   61h      the speaker control (pit.h)
//   3B4h/3B5h, 3D4h/3D5h   the CRT controller's index and data registers (vga.h)
//   3BAh, 3DAh             the VGA's input status register 1
// Other ports read FFh, as on a bus where nothing answers, and ignore writes. Every
// access is also a moment at which the machine's interrupts run (interrupt_time.h).
#pragma once

#include <cstdint>

namespace velkore::machine::ports {

std::uint8_t In(std::uint16_t port);
void Out(std::uint16_t port, std::uint8_t value);

// Input status register 1: bit 3 while the vertical retrace runs, bit 0 while the beam
// is outside the picture (each horizontal and the vertical retrace). Reading it as a
// program does: a new frame of the machine's clock begins with the vertical retrace,
// which lasts two lines of the 449 from the moment the program first sees it; a
// program polling for it to begin (or end) flat out sleeps to the next frame edge, where
// the picture is presented (or to the retrace's end), so waiting never spins.
std::uint8_t ReadInputStatus();

}  // namespace velkore::machine::ports
