// The video BIOS (interrupt 10h) of the virtual PC's VGA: each function acts on the
// BIOS data area, the video memory and the VGA registers as a VGA BIOS does.
#pragma once

#include <cstdint>

namespace velkore::machine::video {

// Powers the video on: the ROM images, the BIOS data area and mode 3.
void PowerOn();

// The host shows at most `rows` text rows whole (a terminal with fewer rows than the
// screen): from now on every text mode set, and every font load that recalculates the
// rows, gives at most that many, so the programs, which lay themselves out by the rows
// in the data area, fit it; 0 lifts the limit. Power-on keeps it: it is the host's, not
// the card's.
void LimitTextRows(int rows);

// AH=00h. Bit 7 of the mode keeps the video memory; without it the screen is cleared.
// A mode set loads the mode's ROM font, the default palette and DAC, points vector 43h
// at the 8x8 font, homes the cursor of every page and shows page 0; a text mode has at
// most the rows LimitTextRows allows. Modes 0, 1, 2, 3, 7 and 13h exist; any other
// number leaves everything as it was, as on a BIOS without that mode. In mode 13h the
// character services draw and read 8x8 characters in pixels.
void SetMode(std::uint8_t mode);

// AH=01h: start line in the high byte, end line in the low byte; 2000h hides it. The
// shape is kept as given (AH=03h and 0040:0060h give it back so); the CRT controller gets
// it through the cursor emulation (bit 0 of 0040:0087h clear, the default), which fits a
// CGA-style shape to the cell's height (video_bios.cpp lists the rules). With the bit
// set the shape goes to the controller as it is.
void SetCursorShape(std::uint16_t shape);
// AH=02h.
void SetCursorPosition(std::uint8_t page, std::uint8_t row, std::uint8_t column);
// AH=03h.
struct Cursor {
  std::uint16_t shape = 0;
  std::uint8_t row = 0, column = 0;
};
Cursor GetCursor(std::uint8_t page);
// AH=05h.
void SelectActivePage(std::uint8_t page);

// AH=06h and 07h on the active page: `lines` 0 (or more than the window holds) clears
// the window; new lines are filled with spaces in `attribute` (in mode 13h, pixels of
// that colour).
void ScrollUp(std::uint8_t lines, std::uint8_t attribute, std::uint8_t top, std::uint8_t left,
              std::uint8_t bottom, std::uint8_t right);
void ScrollDown(std::uint8_t lines, std::uint8_t attribute, std::uint8_t top, std::uint8_t left,
                std::uint8_t bottom, std::uint8_t right);

// AH=08h: attribute in the high byte, character in the low byte, at the page's cursor.
std::uint16_t ReadCell(std::uint8_t page);
// AH=09h: `count` copies from the page's cursor on; the cursor does not move.
void WriteCell(std::uint8_t character, std::uint8_t attribute, std::uint8_t page,
               std::uint16_t count);

// AX=1000h, 1007h: attribute controller palette registers 0-15; 1001h: overscan.
void SetPaletteRegister(std::uint8_t index, std::uint8_t value);
std::uint8_t GetPaletteRegister(std::uint8_t index);
// AX=1009h: the 16 palette registers and the overscan register, 17 bytes.
void GetAllPaletteRegisters(std::uint8_t* seventeen);
// AX=1003h: attribute bit 7 blinks (true) or gives bright backgrounds (false).
void SetBlink(bool on);
// AX=1012h and 1017h: `count` DAC entries as red, green, blue bytes (6 bits each).
void SetDacBlock(std::uint8_t first, std::uint16_t count, const std::uint8_t* rgb);
void GetDacBlock(std::uint8_t first, std::uint16_t count, std::uint8_t* rgb);

// AX=1100h / 1110h: loads `count` glyphs of `height` bytes from `table` into font block
// `block` from character `first` on. The 1110h form (`recalculate`) also makes the
// character height the mode's: rows = 400 scan lines / height (at most the rows
// LimitTextRows allows), page size, cursor.
void LoadUserFont(const std::uint8_t* table, std::uint8_t height, std::uint16_t count,
                  std::uint16_t first, std::uint8_t block, bool recalculate);
enum class RomFont { k8x14, k8x8, k8x16 };
// AX=1101h, 1102h, 1104h; with `recalculate` 1111h, 1112h, 1114h.
void LoadRomFont(RomFont font, std::uint8_t block, bool recalculate);

// AX=1130h: a font's far address, with the current character height and rows - 1.
// `which`: 0 vector 1Fh, 1 vector 43h, 2 8x14, 3 8x8, 4 upper 8x8, 5 9x14 alternate,
// 6 8x16, 7 9x16 alternate.
struct FontInformation {
  std::uint32_t address = 0;
  std::uint16_t char_height = 0;
  std::uint8_t rows_minus_one = 0;
};
FontInformation GetFontInformation(std::uint8_t which);

// Geometry of the current mode, as the BIOS data area holds it.
bool IsTextMode();
int Columns();
int Rows();

}  // namespace velkore::machine::video
