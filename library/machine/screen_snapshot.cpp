/*
 * Captures what the VGA shows into a ScreenSnapshot and turns it into text, an RGB picture or
 * files. TakeSnapshot reads the geometry the BIOS data area holds and the colours through the
 * palette registers and DAC. It then reads either mode 13h's 320 x 200 frame or the text cells
 * from the display start, merging in the mouse driver's text pointer and adding the CRT
 * controller's cursor. ScreenText and RenderPicture read only the snapshot; WriteScreenFiles
 * writes either or both.
 */
#include "screen_snapshot.h"

#include <png.h>

#include <cstdio>
#include <cstring>

#include "bios_data_area.h"
#include "cp437.h"
#include "host_write.h"
#include "mouse_driver.h"
#include "pc_memory.h"
#include "vga.h"
#include "video_bios.h"

namespace velkore::machine {
namespace {

// The DAC's six bits spread over eight, so 63 becomes 255.
Rgb ToRgb(const vga::DacColor& c) {
  // The top two bits are repeated in the low two: 32 becomes 130.
  const auto widen = [](std::uint8_t v) { return static_cast<std::uint8_t>(v << 2 | v >> 4); };
  return {widen(c.red), widen(c.green), widen(c.blue)};
}

void FillCursor(ScreenSnapshot& s) {
  const std::uint8_t start = vga::ReadCrtc(vga::kCrtcCursorStart);
  const std::uint8_t end = vga::ReadCrtc(vga::kCrtcCursorEnd);
  // Counted in cells from the display start: with 80 columns, location 165 is row 2, column 5.
  const int location = vga::CursorLocation() - vga::DisplayStart();
  s.cursor_start = start & 0x1F;
  s.cursor_end = end & 0x1F;
  s.cursor_row = s.columns > 0 ? location / s.columns : 0;
  s.cursor_column = s.columns > 0 ? location % s.columns : 0;
  // Bit 5 switches the cursor off; a start line below the end line or past the
  // character's height shows nothing on a VGA.
  s.cursor_visible = !(start & 0x20) && s.cursor_start <= s.cursor_end &&
                     s.cursor_start < s.char_height && location >= 0 &&
                     location < s.columns * s.rows;
}

}  // namespace

ScreenSnapshot TakeSnapshot() {
  const auto& vga = vga::State();
  ScreenSnapshot s;
  s.text = video::IsTextMode();
  s.columns = video::Columns();
  s.rows = video::Rows();
  // The low five bits of the maximum scan line register hold the character height minus one.
  s.char_height = (vga.crtc[vga::kCrtcMaxScanLine] & 0x1F) + 1;
  s.cell_width = vga.nine_dot ? 9 : 8;
  s.line_graphics = vga.line_graphics;
  s.preset_row_scan = vga.crtc[vga::kCrtcPresetRowScan] & 0x1F;
  s.blink = vga.blink;
  // An attribute's colour goes through its palette register to the DAC; the whole DAC is kept for
  // mode 13h's pixel values.
  for (int i = 0; i < 16; ++i) s.colors[i] = ToRgb(vga.dac[vga.palette[i]]);
  for (int i = 0; i < 256; ++i) s.dac[i] = ToRgb(vga.dac[i]);
  const mouse::Size pointer_screen = mouse::VirtualScreen();
  s.pointer_width = pointer_screen.width;
  s.pointer_height = pointer_screen.height;
  if (!s.text) {
    const std::uint8_t* frame = RealPointer(kGraphicsSegment, 0);
    s.pixels.assign(frame, frame + 320 * 200);
    return s;
  }
  const std::uint16_t segment =
      bda::Byte(bda::kVideoMode) == 0x07 ? kMonoTextSegment : kColorTextSegment;
  // Takes one row beyond the screen, which RenderPicture draws while preset row scan shifts the
  // picture.
  s.cells.resize(static_cast<std::size_t>(s.columns * (s.rows + 1)));
  for (std::size_t i = 0; i < s.cells.size(); ++i) {
    // Offsets wrap at 32 KiB: display start 16380 with i = 10 reads offset 12.
    const auto offset = static_cast<std::uint16_t>((vga::DisplayStart() + i) * 2 & 0x7FFF);
    s.cells[i] = PeekWord(segment, offset);
  }
  // The mouse driver's software text pointer: the cell under it is shown as
  // (cell AND screen mask) XOR pointer mask, without changing video memory.
  const mouse::Pointer pointer = mouse::PointerForPicture();
  if (pointer.shown && pointer.column < s.columns && pointer.row < s.rows) {
    std::uint16_t& cell =
        s.cells[static_cast<std::size_t>(pointer.row * s.columns + pointer.column)];
    cell = static_cast<std::uint16_t>((cell & pointer.screen_mask) ^ pointer.pointer_mask);
  }
  // Copies font block 0 only, at 32 bytes per glyph, which is how RenderPicture indexes it.
  s.font.assign(vga.font[0].begin(), vga.font[0].end());
  FillCursor(s);
  return s;
}

std::string ScreenText(const ScreenSnapshot& screen) {
  std::string text;
  if (!screen.text) return text;
  for (int row = 0; row < screen.rows; ++row) {
    std::string line;
    // Keeps the byte length up to the last character that is not a space, NUL or FFh; UTF-8
    // sequences vary in length, so columns cannot be counted instead.
    std::size_t kept = 0;
    for (int column = 0; column < screen.columns; ++column) {
      const auto code = static_cast<std::uint8_t>(screen.cells[row * screen.columns + column]);
      line += Cp437ToUtf8(code);
      if (code != ' ' && code != 0 && code != 0xFF) kept = line.size();
    }
    line.resize(kept);
    text += line + "\n";
  }
  return text;
}

Picture RenderPicture(const ScreenSnapshot& s) {
  Picture p;
  if (!s.text) {
    p.width = 320;
    p.height = 200;
    p.rgb.reserve(320 * 200 * 3);
    for (std::uint8_t index : s.pixels) {
      const Rgb c = s.dac[index];
      p.rgb.insert(p.rgb.end(), {c.red, c.green, c.blue});
    }
    return p;
  }
  p.width = s.columns * s.cell_width;
  p.height = s.rows * s.char_height;
  p.rgb.assign(static_cast<std::size_t>(p.width * p.height * 3), 0);
  for (int y = 0; y < p.height; ++y) {
    // Preset row scan starts the picture that many lines into the first text row.
    const int scan = y + s.preset_row_scan;
    const int row = scan / s.char_height, line = scan % s.char_height;
    if (row > s.rows) break;  // the row below the screen shows while it scrolls in
    for (int column = 0; column < s.columns; ++column) {
      const std::uint16_t cell = s.cells[row * s.columns + column];
      const auto code = static_cast<std::uint8_t>(cell);
      const auto attribute = static_cast<std::uint8_t>(cell >> 8);
      // With blink on, attribute bit 7 is not a background bit, leaving eight backgrounds.
      const int background = s.blink ? (attribute >> 4 & 7) : attribute >> 4;
      const Rgb fg = s.colors[attribute & 0x0F], bg = s.colors[background];
      // Shifting left one puts the leftmost dot in bit 8 and the ninth dot in bit 0, which stays
      // blank unless the line-drawing rule below copies bit 1 into it.
      std::uint16_t bits = static_cast<std::uint16_t>(s.font[code * 32 + line] << 1);
      // The ninth dot repeats the eighth for the line-drawing characters.
      if (s.cell_width == 9 && s.line_graphics && code >= 0xC0 && code <= 0xDF)
        bits |= bits >> 1 & 1;
      // The cursor's lines within its cell are drawn wholly in the foreground colour.
      const bool cursor_here = s.cursor_visible && row == s.cursor_row &&
                               column == s.cursor_column && line >= s.cursor_start &&
                               line <= s.cursor_end;
      std::uint8_t* out =
          &p.rgb[static_cast<std::size_t>((y * p.width + column * s.cell_width) * 3)];
      for (int x = 0; x < s.cell_width; ++x, out += 3) {
        const bool dot = cursor_here || (bits & (0x100 >> x));
        const Rgb c = dot ? fg : bg;
        out[0] = c.red;
        out[1] = c.green;
        out[2] = c.blue;
      }
    }
  }
  return p;
}

bool WritePng(const Picture& picture, const std::string& path) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
  bool written = false;
  // libpng reports an error by a long jump back here, where setjmp then returns nonzero and
  // `written` stays false.
  if (info != nullptr && setjmp(png_jmpbuf(png)) == 0) {
    png_init_io(png, file);
    png_set_IHDR(png, info, static_cast<png_uint_32>(picture.width),
                 static_cast<png_uint_32>(picture.height), 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < picture.height; ++y) {
      png_write_row(png, picture.rgb.data() + static_cast<std::size_t>(y * picture.width * 3));
    }
    png_write_end(png, nullptr);
    written = true;
  }
  // Both structures are freed whether or not writing finished. The file is closed afterwards, and
  // the result is true only if both the writing and the close succeeded.
  png_destroy_write_struct(&png, &info);
  return std::fclose(file) == 0 && written;
}

bool WriteScreenFiles(const ScreenSnapshot& screen, const std::string& text_path,
                      const std::string& png_path) {
  bool written = true;
  // Prints the failing path and clears the result; both files are still tried, and an empty path
  // skips its file.
  const auto report = [&written](const std::string& path) {
    std::fprintf(stderr, "cannot write the screen to \"%s\"\n", path.c_str());
    written = false;
  };
  if (!text_path.empty() && !WriteHostFile(text_path, ScreenText(screen))) report(text_path);
  if (!png_path.empty() && !WritePng(RenderPicture(screen), png_path)) report(png_path);
  return written;
}

}  // namespace velkore::machine
