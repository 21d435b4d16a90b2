#include "screen_snapshot.h"

#include <png.h>

#include <array>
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
  const auto widen = [](std::uint8_t v) { return static_cast<std::uint8_t>(v << 2 | v >> 4); };
  return {widen(c.red), widen(c.green), widen(c.blue)};
}

void FillCursor(ScreenSnapshot& s) {
  const std::uint8_t start = vga::ReadCrtc(vga::kCrtcCursorStart);
  const std::uint8_t end = vga::ReadCrtc(vga::kCrtcCursorEnd);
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

// The mouse driver's standard graphics pointer, an arrow 16 x 16 with its hot spot at
// the tip: each screen-mask bit keeps the pixel under it (0 blacks it out), each
// pointer-mask bit then turns it to white.
constexpr std::array<std::uint16_t, 16> kArrowScreenMask = {
    0x3FFF, 0x1FFF, 0x0FFF, 0x07FF, 0x03FF, 0x01FF, 0x00FF, 0x007F,
    0x003F, 0x001F, 0x01FF, 0x10FF, 0x30FF, 0xF87F, 0xF87F, 0xFC7F};
constexpr std::array<std::uint16_t, 16> kArrowPointerMask = {
    0x0000, 0x4000, 0x6000, 0x7000, 0x7800, 0x7C00, 0x7E00, 0x7F00,
    0x7F80, 0x7C00, 0x6C00, 0x4600, 0x0600, 0x0300, 0x0300, 0x0000};
constexpr std::uint8_t kArrowColor = 0x0F;  // XORed in: white over the blacked-out arrow

// In mode 13h the driver's 640-pixel-wide virtual screen has two of its pixels to one
// of the screen's.
void DrawGraphicsPointer(ScreenSnapshot& s) {
  if (!mouse::PointerForPicture().shown) return;
  const mouse::State state = mouse::GetState();
  const int left = state.x / 2, top = state.y;
  for (int row = 0; row < 16 && top + row < 200; ++row) {
    for (int dot = 0; dot < 16 && left + dot < 320; ++dot) {
      const std::uint16_t bit = static_cast<std::uint16_t>(0x8000 >> dot);
      std::uint8_t& pixel = s.pixels[static_cast<std::size_t>((top + row) * 320 + left + dot)];
      if (!(kArrowScreenMask[row] & bit)) pixel = 0;
      if (kArrowPointerMask[row] & bit) pixel ^= kArrowColor;
    }
  }
}

bool HasBlinkingCharacters(const ScreenSnapshot& s) {
  if (!s.text || !s.blink) return false;
  for (const std::uint16_t cell : s.cells) {
    if (cell & 0x8000) return true;
  }
  return false;
}

}  // namespace

BlinkPhase BlinkPhaseAt(std::int64_t frame) {
  return {frame / kCursorBlinkFrames % 2 == 0, frame / kCharacterBlinkFrames % 2 == 0};
}

BlinkPhase VisibleBlinkPhase(const ScreenSnapshot& screen, BlinkPhase phase) {
  return {phase.cursor_shown || !screen.text || !screen.cursor_visible,
          phase.characters_shown || !HasBlinkingCharacters(screen)};
}

ScreenSnapshot TakeSnapshot(bool with_pointer) {
  const auto& vga = vga::State();
  ScreenSnapshot s;
  s.text = video::IsTextMode();
  s.columns = video::Columns();
  s.rows = video::Rows();
  s.char_height = (vga.crtc[vga::kCrtcMaxScanLine] & 0x1F) + 1;
  s.cell_width = vga.nine_dot ? 9 : 8;
  s.line_graphics = vga.line_graphics;
  s.preset_row_scan = vga.crtc[vga::kCrtcPresetRowScan] & 0x1F;
  s.blink = vga.blink;
  for (int i = 0; i < 16; ++i) s.colors[i] = ToRgb(vga.dac[vga.palette[i]]);
  for (int i = 0; i < 256; ++i) s.dac[i] = ToRgb(vga.dac[i]);
  const mouse::Size pointer_screen = mouse::VirtualScreen();
  s.pointer_width = pointer_screen.width;
  s.pointer_height = pointer_screen.height;
  if (!s.text) {
    const std::uint8_t* frame = RealPointer(kGraphicsSegment, 0);
    s.pixels.assign(frame, frame + 320 * 200);
    if (with_pointer) DrawGraphicsPointer(s);
    return s;
  }
  const std::uint16_t segment =
      bda::Byte(bda::kVideoMode) == 0x07 ? kMonoTextSegment : kColorTextSegment;
  s.cells.resize(static_cast<std::size_t>(s.columns * (s.rows + 1)));
  for (std::size_t i = 0; i < s.cells.size(); ++i) {
    const auto offset = static_cast<std::uint16_t>((vga::DisplayStart() + i) * 2 & 0x7FFF);
    s.cells[i] = PeekWord(segment, offset);
  }
  // The mouse driver's software text pointer: the cell under it is shown as
  // (cell AND screen mask) XOR pointer mask, without changing video memory.
  const mouse::Pointer pointer = mouse::PointerForPicture();
  if (with_pointer && pointer.shown && pointer.column < s.columns && pointer.row < s.rows) {
    std::uint16_t& cell =
        s.cells[static_cast<std::size_t>(pointer.row * s.columns + pointer.column)];
    cell = static_cast<std::uint16_t>((cell & pointer.screen_mask) ^ pointer.pointer_mask);
  }
  s.font.assign(vga.font[0].begin(), vga.font[0].end());
  FillCursor(s);
  return s;
}

std::string ScreenText(const ScreenSnapshot& screen) {
  std::string text;
  if (!screen.text) return text;
  for (int row = 0; row < screen.rows; ++row) {
    std::string line;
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

Picture RenderPicture(const ScreenSnapshot& s, BlinkPhase phase) {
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
      const int background = s.blink ? (attribute >> 4 & 7) : attribute >> 4;
      // A blinking character in its hidden phase shows only its background.
      const bool hidden = s.blink && (attribute & 0x80) && !phase.characters_shown;
      const Rgb fg = s.colors[attribute & 0x0F], bg = s.colors[background];
      const Rgb glyph = hidden ? bg : fg;
      std::uint16_t bits = static_cast<std::uint16_t>(s.font[code * 32 + line] << 1);
      // The ninth dot repeats the eighth for the line-drawing characters.
      if (s.cell_width == 9 && s.line_graphics && code >= 0xC0 && code <= 0xDF)
        bits |= bits >> 1 & 1;
      const bool cursor_here = s.cursor_visible && phase.cursor_shown && row == s.cursor_row &&
                               column == s.cursor_column && line >= s.cursor_start &&
                               line <= s.cursor_end;
      std::uint8_t* out =
          &p.rgb[static_cast<std::size_t>((y * p.width + column * s.cell_width) * 3)];
      for (int x = 0; x < s.cell_width; ++x, out += 3) {
        // The cursor is drawn in the cell's foreground colour over whatever is there.
        const Rgb c = cursor_here ? fg : (bits & (0x100 >> x)) ? glyph : bg;
        out[0] = c.red;
        out[1] = c.green;
        out[2] = c.blue;
      }
    }
  }
  return p;
}

namespace {

// libpng's write callback: the encoded bytes gather in the string behind the io pointer.
void AppendPngBytes(png_structp png, png_bytep data, png_size_t length) {
  static_cast<std::string*>(png_get_io_ptr(png))
      ->append(reinterpret_cast<const char*>(data), length);
}

void FlushNothing(png_structp) {}

// Encodes into the string libpng's write callback fills; false when libpng fails. Kept
// apart so that nothing changed after the setjmp lives in this frame's registers.
bool EncodeInto(png_structp png, png_infop info, const Picture& picture, std::string& encoded) {
  if (setjmp(png_jmpbuf(png)) != 0) return false;
  png_set_write_fn(png, &encoded, AppendPngBytes, FlushNothing);
  png_set_IHDR(png, info, static_cast<png_uint_32>(picture.width),
               static_cast<png_uint_32>(picture.height), 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < picture.height; ++y) {
    png_write_row(png, picture.rgb.data() + static_cast<std::size_t>(y * picture.width * 3));
  }
  png_write_end(png, nullptr);
  return true;
}

}  // namespace

std::string EncodePng(const Picture& picture) {
  std::string encoded;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
  const bool complete = info != nullptr && EncodeInto(png, info, picture, encoded);
  png_destroy_write_struct(&png, &info);
  if (!complete) encoded.clear();
  return encoded;
}

bool WritePng(const Picture& picture, const std::string& path) {
  const std::string encoded = EncodePng(picture);
  return !encoded.empty() && WriteHostFile(path, encoded);
}

bool WriteScreenFiles(const ScreenSnapshot& screen, const std::string& text_path,
                      const std::string& png_path) {
  bool written = true;
  const auto report = [&written](const std::string& path) {
    std::fprintf(stderr, "cannot write the screen to \"%s\"\n", path.c_str());
    written = false;
  };
  if (!text_path.empty() && !WriteHostFile(text_path, ScreenText(screen))) report(text_path);
  if (!png_path.empty() && !WritePng(RenderPicture(screen), png_path)) report(png_path);
  return written;
}

}  // namespace velkore::machine
