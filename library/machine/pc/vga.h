// The VGA adapter's registers and its character generator: what the video BIOS
// programs and what a front-end reads to draw the picture.
#pragma once

#include <array>
#include <cstdint>

namespace velkore::machine::vga {

// A DAC entry: red, green and blue, six bits each (0 to 63).
struct DacColor {
  std::uint8_t red = 0, green = 0, blue = 0;
  friend bool operator==(const DacColor&, const DacColor&) = default;
};

// CRT controller registers by index.
inline constexpr std::uint8_t kCrtcPresetRowScan = 0x08;  // bits 0-4: lines skipped at the top
inline constexpr std::uint8_t kCrtcMaxScanLine = 0x09;    // bits 0-4: character height - 1
inline constexpr std::uint8_t kCrtcCursorStart = 0x0A;    // bit 5: cursor off
inline constexpr std::uint8_t kCrtcCursorEnd = 0x0B;
inline constexpr std::uint8_t kCrtcStartHigh = 0x0C;  // display start, in words
inline constexpr std::uint8_t kCrtcStartLow = 0x0D;
inline constexpr std::uint8_t kCrtcCursorHigh = 0x0E;  // cursor location, in words
inline constexpr std::uint8_t kCrtcCursorLow = 0x0F;

inline constexpr int kFontBlocks = 8;
inline constexpr int kGlyphBytes = 32;  // plane 2 keeps 32 bytes per character

struct Adapter {
  std::array<DacColor, 256> dac{};
  std::array<std::uint8_t, 16> palette{};  // attribute controller 00h-0Fh: DAC index
  std::uint8_t overscan = 0;
  // Attribute mode control bit 3: attribute bit 7 blinks (on) or brightens the
  // background (off).
  bool blink = true;
  // Attribute mode control bit 2: characters C0h-DFh repeat their eighth dot in the
  // ninth column, so box-drawing lines join across 9-dot cells.
  bool line_graphics = true;
  // Sequencer clocking mode bit 0 clear: 9-dot character cells.
  bool nine_dot = true;
  std::array<std::uint8_t, 0x19> crtc{};
  // Plane 2: eight blocks of 256 glyphs; text mode shows block 0.
  std::array<std::array<std::uint8_t, 256 * kGlyphBytes>, kFontBlocks> font{};
};

Adapter& State();

std::uint8_t ReadCrtc(std::uint8_t index);
void WriteCrtc(std::uint8_t index, std::uint8_t value);

// The CRTC cursor location and display start, in character cells.
std::uint16_t CursorLocation();
std::uint16_t DisplayStart();

}  // namespace velkore::machine::vga
