#include "video_bios.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "bios_data_area.h"
#include "pc_memory.h"
#include "vga.h"
#include "video_rom.h"

namespace velkore::machine::video {
namespace {

// The VGA text modes show 400 scan lines; a font load divides them into rows.
constexpr int kTextScanLines = 400;
constexpr std::uint16_t kBlankCell = 0x0720;  // space, light grey on black

struct ModeParameters {
  std::uint8_t mode;
  bool text;
  std::uint8_t columns, rows, char_height;
  std::uint16_t segment, page_size;
  std::uint8_t mode_control;  // the CGA mode register value the BIOS records at 0040:0065h
  std::uint16_t cursor_shape;
};

constexpr std::array<ModeParameters, 6> kModes = {{
    {0x00, true, 40, 25, 16, kColorTextSegment, 0x0800, 0x2C, 0x0607},
    {0x01, true, 40, 25, 16, kColorTextSegment, 0x0800, 0x28, 0x0607},
    {0x02, true, 80, 25, 16, kColorTextSegment, 0x1000, 0x2D, 0x0607},
    {0x03, true, 80, 25, 16, kColorTextSegment, 0x1000, 0x29, 0x0607},
    {0x07, true, 80, 25, 16, kMonoTextSegment, 0x1000, 0x29, 0x0B0C},
    {0x13, false, 40, 25, 8, kGraphicsSegment, 0x2000, 0x29, 0x0000},
}};

// The most text rows the host shows whole; 0 for no limit (LimitTextRows).
int g_most_text_rows = 0;

int AllowedRows(int rows) {
  return g_most_text_rows > 0 ? std::min(rows, g_most_text_rows) : rows;
}

const ModeParameters* FindMode(std::uint8_t mode) {
  for (const auto& m : kModes) {
    if (m.mode == mode) return &m;
  }
  return nullptr;
}

std::uint16_t VideoSegment() {
  const std::uint8_t mode = bda::Byte(bda::kVideoMode);
  return mode == 0x13 ? kGraphicsSegment : mode == 0x07 ? kMonoTextSegment : kColorTextSegment;
}

// The default DAC of the 256-colour mode: the 16 CGA colours, a grey ramp, then 24 hues
// at three saturations in three brightnesses, and 8 black entries.
std::array<vga::DacColor, 256> DefaultDac256() {
  std::array<vga::DacColor, 256> dac{};
  for (int i = 0; i < 16; ++i) {
    const std::uint8_t low = (i & 8) ? 21 : 0;
    const std::uint8_t high = static_cast<std::uint8_t>(low + 42);
    dac[i] = {(i & 4) ? high : low, (i & 2) ? high : low, (i & 1) ? high : low};
  }
  dac[6].green = 21;  // brown, not dark yellow
  constexpr std::uint8_t kGreys[16] = {0, 5, 8, 11, 14, 17, 20, 24, 28, 32, 36, 40, 45, 50, 56, 63};
  for (int i = 0; i < 16; ++i) dac[16 + i] = {kGreys[i], kGreys[i], kGreys[i]};
  // Component steps from "off" to "on" for each brightness and saturation.
  constexpr std::uint8_t kSteps[3][3][5] = {
      {{0, 16, 31, 47, 63}, {31, 39, 47, 55, 63}, {45, 49, 54, 58, 63}},
      {{0, 7, 14, 21, 28}, {14, 17, 21, 24, 28}, {20, 22, 24, 26, 28}},
      {{0, 4, 8, 12, 16}, {8, 10, 12, 14, 16}, {11, 12, 13, 15, 16}},
  };
  int next = 32;
  for (const auto& brightness : kSteps) {
    for (const auto& s : brightness) {
      // Blue to magenta to red to yellow to green to cyan and back to blue.
      for (int hue = 0; hue < 24; ++hue) {
        const int phase = hue / 4, step = hue % 4;
        std::uint8_t r = s[0], g = s[0], b = s[0];
        switch (phase) {
          case 0:
            r = s[step], b = s[4];
            break;
          case 1:
            r = s[4], b = s[4 - step];
            break;
          case 2:
            r = s[4], g = s[step];
            break;
          case 3:
            r = s[4 - step], g = s[4];
            break;
          case 4:
            g = s[4], b = s[step];
            break;
          default:
            g = s[4 - step], b = s[4];
            break;
        }
        dac[next++] = {r, g, b};
      }
    }
  }
  return dac;
}

// The 64 colours of the EGA, which the text modes put into DAC 0-63: bits 0-2 give two
// thirds of blue, green and red, bits 3-5 one third.
std::array<vga::DacColor, 256> DefaultDacText() {
  std::array<vga::DacColor, 256> dac{};
  for (int i = 0; i < 64; ++i) {
    const auto level = [i](int high_bit, int low_bit) {
      return static_cast<std::uint8_t>(((i >> high_bit) & 1) * 42 + ((i >> low_bit) & 1) * 21);
    };
    dac[i] = {level(2, 5), level(1, 4), level(0, 3)};
  }
  return dac;
}

// Mode 7's DAC: bit 3 of the palette value is the video dot, bit 4 the intensity.
std::array<vga::DacColor, 256> DefaultDacMono() {
  std::array<vga::DacColor, 256> dac{};
  for (int i = 0; i < 64; ++i) {
    const auto v = static_cast<std::uint8_t>(((i & 0x08) ? 42 : 0) + ((i & 0x10) ? 21 : 0));
    dac[i] = {v, v, v};
  }
  return dac;
}

void LoadDefaultPalette(std::uint8_t mode) {
  auto& vga = vga::State();
  constexpr std::array<std::uint8_t, 16> kColorText = {0x00, 0x01, 0x02, 0x03, 0x04, 0x05,
                                                       0x14, 0x07, 0x38, 0x39, 0x3A, 0x3B,
                                                       0x3C, 0x3D, 0x3E, 0x3F};
  constexpr std::array<std::uint8_t, 16> kMonoText = {0x00, 0x08, 0x08, 0x08, 0x08, 0x08,
                                                      0x08, 0x08, 0x10, 0x18, 0x18, 0x18,
                                                      0x18, 0x18, 0x18, 0x18};
  if (mode == 0x13) {
    for (int i = 0; i < 16; ++i) vga.palette[i] = static_cast<std::uint8_t>(i);
    vga.dac = DefaultDac256();
  } else if (mode == 0x07) {
    vga.palette = kMonoText;
    vga.dac = DefaultDacMono();
  } else {
    vga.palette = kColorText;
    vga.dac = DefaultDacText();
  }
  vga.overscan = 0;
}

// A VGA BIOS's cursor emulation: the CRTC cursor lines for a shape given in CGA terms.
// The data area keeps the shape as the program set it (AH=03h reads it back); only the
// CRT controller sees the translation. With emulation on (bit 0 of 0040:0087h clear):
// - Bits 5-6 of the start byte at 01 (2000h and the like) hide the cursor, as on a CGA;
//   the CGA's other blink bits mean nothing to a VGA and are dropped.
// - An end line above the start line, a split cursor on a CGA and no cursor at all on a
//   VGA's CRT controller, gives a cursor from the end line to the cell's last line
//   (100Eh: lines 14-15 of 16; 0807h: lines 7-15).
// - A shape within the CGA's 8 lines (end line 0-7) is fitted to a character taller
//   than 8 lines: a line in the top half keeps its share of the cell from the top, a
//   line in the bottom half keeps its distance from the underline, which is line 7 on a
//   CGA and the last line but one on a VGA. So 0607h shows as 0D0Eh in 16 lines and
//   0B0Ch in 14, 0003h covers the top half (0007h) and 0007h lines 0-14 of 16.
// Without emulation the lines go to the CRT controller as they are.
struct CursorLines {
  std::uint8_t start, end;
  bool hidden;
};

int FitCgaLine(int line, bool is_end, int height) {
  if (line >= 4) return line + height - 9;
  return is_end ? (line + 1) * height / 8 - 1 : line * height / 8;
}

CursorLines EmulateCursor(std::uint16_t shape, int height) {
  CursorLines lines{static_cast<std::uint8_t>(shape >> 8 & 0x1F),
                    static_cast<std::uint8_t>(shape & 0x1F), (shape >> 8 & 0x60) == 0x20};
  if (lines.end < lines.start) {
    lines.start = lines.end;
    lines.end = static_cast<std::uint8_t>(std::max(height - 1, int{lines.start}));
  } else if (lines.end < 8 && height > 8) {
    lines.start = static_cast<std::uint8_t>(FitCgaLine(lines.start, false, height));
    lines.end = static_cast<std::uint8_t>(FitCgaLine(lines.end, true, height));
  }
  return lines;
}

void ProgramCursorShape() {
  const std::uint16_t shape = bda::Word(bda::kCursorShape);
  const bool emulate = (bda::Byte(bda::kVideoControl) & 0x01) == 0;
  if (!emulate) {
    vga::WriteCrtc(vga::kCrtcCursorStart, static_cast<std::uint8_t>(shape >> 8 & 0x3F));
    vga::WriteCrtc(vga::kCrtcCursorEnd, static_cast<std::uint8_t>(shape & 0x1F));
    return;
  }
  const CursorLines lines = EmulateCursor(shape, bda::Word(bda::kCharHeight));
  vga::WriteCrtc(vga::kCrtcCursorStart,
                 static_cast<std::uint8_t>(lines.start | (lines.hidden ? 0x20 : 0)));
  vga::WriteCrtc(vga::kCrtcCursorEnd, lines.end);
}

void ProgramCursorLocation() {
  const std::uint8_t page = bda::Byte(bda::kActivePage);
  const std::uint16_t position = bda::Word(bda::kCursorPositions + 2 * page);
  const int location =
      bda::Word(bda::kPageOffset) / 2 + (position >> 8) * Columns() + (position & 0xFF);
  vga::WriteCrtc(vga::kCrtcCursorHigh, static_cast<std::uint8_t>(location >> 8));
  vga::WriteCrtc(vga::kCrtcCursorLow, static_cast<std::uint8_t>(location));
}

void ProgramDisplayStart() {
  const int start = bda::Word(bda::kPageOffset) / 2;
  vga::WriteCrtc(vga::kCrtcStartHigh, static_cast<std::uint8_t>(start >> 8));
  vga::WriteCrtc(vga::kCrtcStartLow, static_cast<std::uint8_t>(start));
}

int PageCount() {
  const int size = std::max<int>(bda::Word(bda::kPageSize), 1);
  return std::min(8, 0x8000 / size);
}

std::uint16_t* TextCell(std::uint8_t page, int row, int column) {
  const int offset = page * bda::Word(bda::kPageSize) + (row * Columns() + column) * 2;
  return reinterpret_cast<std::uint16_t*>(
      RealPointer(VideoSegment(), static_cast<std::uint16_t>(offset & 0x7FFE)));
}

// Mode 13h draws characters as 8 x 8 pixels from the font that vector 43h points at.
std::uint8_t* GraphicsPixel(int x, int y) {
  return RealPointer(kGraphicsSegment, static_cast<std::uint16_t>(y * 320 + x));
}

const std::uint8_t* GraphicsFont() {
  return FarPointer(GetInterruptVector(0x43));
}

void DrawGraphicsChar(int row, int column, std::uint8_t character, std::uint8_t color) {
  const std::uint8_t* glyph = GraphicsFont() + character * 8;
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 8; ++x) {
      *GraphicsPixel(column * 8 + x, row * 8 + y) = (glyph[y] & (0x80 >> x)) ? color : 0;
    }
  }
}

std::uint8_t RecognizeGraphicsChar(int row, int column) {
  std::uint8_t pattern[8];
  for (int y = 0; y < 8; ++y) {
    std::uint8_t bits = 0;
    for (int x = 0; x < 8; ++x) {
      bits =
          static_cast<std::uint8_t>(bits << 1 | (*GraphicsPixel(column * 8 + x, row * 8 + y) != 0));
    }
    pattern[y] = bits;
  }
  for (int c = 0; c < 256; ++c) {
    if (std::memcmp(GraphicsFont() + c * 8, pattern, 8) == 0) return static_cast<std::uint8_t>(c);
  }
  return 0;
}

// Copies character row `from` to row `to` between two columns, or fills row `to` when
// `from` is negative; in mode 13h a character row is 8 pixel lines.
void MoveRow(int from, int to, int left, int right, std::uint8_t attribute) {
  const std::uint8_t page = bda::Byte(bda::kActivePage);
  if (IsTextMode()) {
    for (int column = left; column <= right; ++column) {
      *TextCell(page, to, column) = from >= 0 ? *TextCell(page, from, column)
                                              : static_cast<std::uint16_t>(attribute << 8 | ' ');
    }
    return;
  }
  for (int line = 0; line < 8; ++line) {
    std::uint8_t* target = GraphicsPixel(left * 8, to * 8 + line);
    const int width = (right - left + 1) * 8;
    if (from >= 0) {
      std::memmove(target, GraphicsPixel(left * 8, from * 8 + line), width);
    } else {
      std::memset(target, attribute, width);
    }
  }
}

struct Window {
  int top, left, bottom, right;
};

Window ClipWindow(std::uint8_t top, std::uint8_t left, std::uint8_t bottom, std::uint8_t right) {
  return {top, left, std::min<int>(bottom, Rows() - 1), std::min<int>(right, Columns() - 1)};
}

void SetRowsForHeight(int height) {
  const int rows = AllowedRows(kTextScanLines / height);
  const int columns = Columns();
  bda::SetWord(bda::kCharHeight, static_cast<std::uint16_t>(height));
  bda::SetByte(bda::kRowsMinusOne, static_cast<std::uint8_t>(rows - 1));
  // The page size rounded up to whole 256 bytes: 4000 bytes of 80 x 25 make 1000h.
  bda::SetWord(bda::kPageSize, static_cast<std::uint16_t>((rows * columns * 2 + 0xFF) & ~0xFF));
  vga::WriteCrtc(vga::kCrtcMaxScanLine, static_cast<std::uint8_t>(height - 1));
  ProgramCursorShape();
}

const std::uint8_t* RomFontTable(RomFont font, int& height) {
  switch (font) {
    case RomFont::k8x14:
      height = 14;
      return RealPointer(kVideoRomSegment, rom::kFont8x14);
    case RomFont::k8x8:
      height = 8;
      return RealPointer(kVideoRomSegment, rom::kFont8x8);
    default:
      height = 16;
      return RealPointer(kVideoRomSegment, rom::kFont8x16);
  }
}

}  // namespace

void PowerOn() {
  rom::LoadRomImages();
  bda::SetByte(bda::kVideoControl, 0x60);  // cursor emulation on, 256 KiB of video memory
  bda::SetByte(bda::kSwitches, 0x09);      // EGA switches of a colour display
  bda::SetByte(bda::kVgaFlags, 0x11);      // 400-line text, palette loading on
  SetMode(0x03);
}

void LimitTextRows(int rows) {
  g_most_text_rows = std::max(rows, 0);
}

void SetMode(std::uint8_t mode_number) {
  const bool keep_memory = mode_number & 0x80;
  const ModeParameters* mode = FindMode(mode_number & 0x7F);
  if (mode == nullptr) return;
  bda::SetByte(bda::kVideoMode, mode->mode);
  bda::SetWord(bda::kColumns, mode->columns);
  bda::SetWord(bda::kPageSize, mode->page_size);
  bda::SetWord(bda::kPageOffset, 0);
  for (int page = 0; page < 8; ++page) bda::SetWord(bda::kCursorPositions + 2 * page, 0);
  bda::SetWord(bda::kCursorShape, mode->cursor_shape);
  bda::SetByte(bda::kActivePage, 0);
  bda::SetWord(bda::kCrtcPort, mode->mode == 0x07 ? 0x3B4 : 0x3D4);
  bda::SetByte(bda::kModeControl, mode->mode_control);
  bda::SetByte(bda::kColorSelect, 0x30);
  const int rows = mode->text ? AllowedRows(mode->rows) : mode->rows;
  bda::SetByte(bda::kRowsMinusOne, static_cast<std::uint8_t>(rows - 1));
  bda::SetWord(bda::kCharHeight, mode->char_height);

  auto& vga = vga::State();
  vga.crtc.fill(0);
  vga.crtc[vga::kCrtcMaxScanLine] = static_cast<std::uint8_t>(mode->char_height - 1);
  vga.blink = true;
  vga.line_graphics = mode->text;
  vga.nine_dot = mode->text;
  LoadDefaultPalette(mode->mode);
  if (!keep_memory) {
    if (mode->text) {
      auto* cells = reinterpret_cast<std::uint16_t*>(RealPointer(mode->segment, 0));
      std::fill(cells, cells + 0x4000, kBlankCell);
    } else {
      std::memset(RealPointer(mode->segment, 0), 0, 0x10000);
    }
  }
  // Vector 43h holds the graphics characters; the text modes get the 8 x 16 ROM font.
  SetInterruptVector(0x43, rom::VideoRomAddress(rom::kFont8x8));
  if (mode->text) LoadRomFont(RomFont::k8x16, 0, false);
  ProgramCursorShape();
  ProgramCursorLocation();
  ProgramDisplayStart();
}

void SetCursorShape(std::uint16_t shape) {
  bda::SetWord(bda::kCursorShape, shape);
  ProgramCursorShape();
}

void SetCursorPosition(std::uint8_t page, std::uint8_t row, std::uint8_t column) {
  if (page > 7) return;
  bda::SetWord(bda::kCursorPositions + 2 * page, static_cast<std::uint16_t>(row << 8 | column));
  if (page == bda::Byte(bda::kActivePage)) ProgramCursorLocation();
}

Cursor GetCursor(std::uint8_t page) {
  const std::uint16_t position = page > 7 ? 0 : bda::Word(bda::kCursorPositions + 2 * page);
  return {bda::Word(bda::kCursorShape), static_cast<std::uint8_t>(position >> 8),
          static_cast<std::uint8_t>(position)};
}

void SelectActivePage(std::uint8_t page) {
  if (!IsTextMode() || page >= PageCount()) return;
  bda::SetByte(bda::kActivePage, page);
  bda::SetWord(bda::kPageOffset, static_cast<std::uint16_t>(page * bda::Word(bda::kPageSize)));
  ProgramDisplayStart();
  ProgramCursorLocation();
}

void ScrollUp(std::uint8_t lines, std::uint8_t attribute, std::uint8_t top, std::uint8_t left,
              std::uint8_t bottom, std::uint8_t right) {
  const Window w = ClipWindow(top, left, bottom, right);
  if (w.top > w.bottom || w.left > w.right) return;
  const int height = w.bottom - w.top + 1;
  const int shift = (lines == 0 || lines > height) ? height : lines;
  for (int row = w.top; row <= w.bottom; ++row) {
    const int from = row + shift <= w.bottom ? row + shift : -1;
    MoveRow(from, row, w.left, w.right, attribute);
  }
}

void ScrollDown(std::uint8_t lines, std::uint8_t attribute, std::uint8_t top, std::uint8_t left,
                std::uint8_t bottom, std::uint8_t right) {
  const Window w = ClipWindow(top, left, bottom, right);
  if (w.top > w.bottom || w.left > w.right) return;
  const int height = w.bottom - w.top + 1;
  const int shift = (lines == 0 || lines > height) ? height : lines;
  for (int row = w.bottom; row >= w.top; --row) {
    const int from = row - shift >= w.top ? row - shift : -1;
    MoveRow(from, row, w.left, w.right, attribute);
  }
}

std::uint16_t ReadCell(std::uint8_t page) {
  const Cursor cursor = GetCursor(page);
  if (IsTextMode()) return *TextCell(page, cursor.row, cursor.column);
  return RecognizeGraphicsChar(cursor.row, cursor.column);
}

void WriteCell(std::uint8_t character, std::uint8_t attribute, std::uint8_t page,
               std::uint16_t count) {
  const Cursor cursor = GetCursor(page);
  const int cells = Columns() * Rows();
  int at = cursor.row * Columns() + cursor.column;
  for (; count > 0 && at < cells; --count, ++at) {
    const int row = at / Columns(), column = at % Columns();
    if (IsTextMode()) {
      *TextCell(page, row, column) = static_cast<std::uint16_t>(attribute << 8 | character);
    } else {
      DrawGraphicsChar(row, column, character, attribute);
    }
  }
}

void SetPaletteRegister(std::uint8_t index, std::uint8_t value) {
  if (index < 16) vga::State().palette[index] = value & 0x3F;
  if (index == 16) vga::State().overscan = value;
}

std::uint8_t GetPaletteRegister(std::uint8_t index) {
  if (index < 16) return vga::State().palette[index];
  return index == 16 ? vga::State().overscan : 0;
}

void GetAllPaletteRegisters(std::uint8_t* seventeen) {
  for (std::uint8_t index = 0; index <= 16; ++index) seventeen[index] = GetPaletteRegister(index);
}

void SetBlink(bool on) {
  vga::State().blink = on;
  std::uint8_t control = bda::Byte(bda::kModeControl);
  control = on ? (control | bda::kModeControlBlink) : (control & ~bda::kModeControlBlink);
  bda::SetByte(bda::kModeControl, control);
}

void SetDacBlock(std::uint8_t first, std::uint16_t count, const std::uint8_t* rgb) {
  auto& dac = vga::State().dac;
  for (int i = 0; i < count && first + i < 256; ++i, rgb += 3) {
    dac[first + i] = {static_cast<std::uint8_t>(rgb[0] & 0x3F),
                      static_cast<std::uint8_t>(rgb[1] & 0x3F),
                      static_cast<std::uint8_t>(rgb[2] & 0x3F)};
  }
}

void GetDacBlock(std::uint8_t first, std::uint16_t count, std::uint8_t* rgb) {
  const auto& dac = vga::State().dac;
  for (int i = 0; i < count && first + i < 256; ++i, rgb += 3) {
    rgb[0] = dac[first + i].red;
    rgb[1] = dac[first + i].green;
    rgb[2] = dac[first + i].blue;
  }
}

void LoadUserFont(const std::uint8_t* table, std::uint8_t height, std::uint16_t count,
                  std::uint16_t first, std::uint8_t block, bool recalculate) {
  if (height == 0 || height > vga::kGlyphBytes) return;
  auto& glyphs = vga::State().font[block % vga::kFontBlocks];
  for (int i = 0; i < count && first + i < 256; ++i) {
    std::memcpy(&glyphs[(first + i) * vga::kGlyphBytes], table + i * height, height);
  }
  if (recalculate && IsTextMode()) SetRowsForHeight(height);
}

void LoadRomFont(RomFont font, std::uint8_t block, bool recalculate) {
  int height = 0;
  const std::uint8_t* table = RomFontTable(font, height);
  LoadUserFont(table, static_cast<std::uint8_t>(height), 256, 0, block, recalculate);
}

FontInformation GetFontInformation(std::uint8_t which) {
  std::uint32_t address = 0;
  switch (which) {
    case 0:
      address = GetInterruptVector(0x1F);
      break;
    case 1:
      address = GetInterruptVector(0x43);
      break;
    case 2:
      address = rom::VideoRomAddress(rom::kFont8x14);
      break;
    case 3:
      address = rom::VideoRomAddress(rom::kFont8x8);
      break;
    case 4:
      address = rom::VideoRomAddress(rom::kFont8x8 + 0x400);
      break;
    case 5:
      address = rom::VideoRomAddress(rom::kAlternate9x14);
      break;
    case 6:
      address = rom::VideoRomAddress(rom::kFont8x16);
      break;
    case 7:
      address = rom::VideoRomAddress(rom::kAlternate9x16);
      break;
    default:
      break;
  }
  return {address, bda::Word(bda::kCharHeight), bda::Byte(bda::kRowsMinusOne)};
}

bool IsTextMode() {
  return bda::Byte(bda::kVideoMode) != 0x13;
}
int Columns() {
  return bda::Word(bda::kColumns);
}
int Rows() {
  return bda::Byte(bda::kRowsMinusOne) + 1;
}

}  // namespace velkore::machine::video
