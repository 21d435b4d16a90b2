// The 320 x 200, 256-colour graphics mode (BIOS mode 13h) as the graphics savers use
// it: the frame buffer at A000h, one byte (a DAC colour) per pixel, pixel (x, y) at
// offset y x 320 + x of a 65536-byte window whose first 64000 bytes are shown.
#pragma once

#include <cstdint>

namespace velkore {

inline constexpr int kPictureWidth = 320;
inline constexpr int kPictureHeight = 200;
inline constexpr int kPicturePixels = kPictureWidth * kPictureHeight;

// The 64 KiB window at A000:0000.
std::uint8_t* FrameBuffer();

// Mode 13h, and back to text mode 3; both through the text screen's mode set, so the
// platform's screen state follows.
void EnterGraphicsMode();
void LeaveGraphicsMode();

// A picture-sized block (64000 bytes) from the heap. Taken without asking first, as a
// DOS program's New does: when the heap cannot give it the program ends with the
// heap-overflow error (203).
std::uint8_t* TakePictureBuffer();
void FreePictureBuffer(std::uint8_t*& buffer);

// Four ramps of 64 colours: 0-63 red, 64-127 green, 128-191 blue, 192-255 grey, each
// from black (k = 0) to full (k = 63), so colour hue + k is that hue at brightness k.
void LoadColourRamps();

}  // namespace velkore
