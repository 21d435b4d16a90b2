#include "text_screen.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "bios_data_area.h"
#include "console_stream.h"
#include "interrupt_time.h"
#include "pc_memory.h"
#include "video_bios.h"

namespace velkore {

namespace bda = machine::bda;
namespace video = machine::video;

std::uint16_t VideoMode = 0x1003;
bool DirectVideo = true;
std::uint16_t VideoSegment = machine::kColorTextSegment;
std::uint8_t* ScreenPage = nullptr;
std::uint8_t ActivePage = 0;
std::uint16_t PageSize = 0x1000;
std::uint16_t ScreenMax = 24 << 8 | 79;
std::uint16_t BytesPerRow = 160;
std::uint16_t CharHeight = 16;
std::uint16_t ScreenCenterX = 40, ScreenCenterY = 12;
std::uint16_t WindMin = 0, WindMax = 24 << 8 | 79;
std::uint16_t CursorPos = 0;
std::uint8_t TextAttr = 0x07;
char FillChar = ' ';
bool UpdateCursor = true;
bool ScrollEnabled = true;
bool ControlChars = true;
std::uint8_t InsertMode = 1;
std::uint8_t FontHeight = 8;
const std::uint8_t* FontPointer = nullptr;
std::uint16_t StartupCursorShape = 0x0607;

namespace {

std::uint8_t* g_draw_target = nullptr;
PointerHooks g_pointer;
void (*g_video_state_hook)() = nullptr;
int g_pointer_nesting = 0;
bool g_console_echo = false;
// PassText moved the text cursor where the hardware cursor has not followed yet.
bool g_hardware_cursor_behind = false;

int Row(std::uint16_t pos) {
  return pos >> 8;
}
int Col(std::uint16_t pos) {
  return pos & 0xFF;
}
std::uint16_t Pack(int row, int column) {
  return static_cast<std::uint16_t>(row << 8 | column);
}
int Top() {
  return Row(WindMin);
}
int Left() {
  return Col(WindMin);
}
int Bottom() {
  return Row(WindMax);
}
int Right() {
  return Col(WindMax);
}

// Hides the mouse pointer around a change to the cells when a shown pointer could be
// hit: only on the real screen, only when it sits in the window, and only once however
// deeply drawing operations nest.
class PointerGuard {
 public:
  PointerGuard() {
    if (g_pointer_nesting++ == 0 && g_draw_target == ScreenPage && g_pointer.pointer_in_window &&
        g_pointer.pointer_in_window()) {
      g_pointer.hide();
      hidden_ = true;
    }
  }
  ~PointerGuard() {
    --g_pointer_nesting;
    if (hidden_) g_pointer.show();
    // Between two drawing operations the display may scan a frame out and the user's
    // keys come in, as they would between a PC program's instructions.
    if (g_pointer_nesting == 0) machine::ServiceInterruptsBetweenSteps();
  }
  PointerGuard(const PointerGuard&) = delete;
  PointerGuard& operator=(const PointerGuard&) = delete;

 private:
  bool hidden_ = false;
};

// The cursor comes back where it was when the operation ends.
class CursorKeeper {
 public:
  CursorKeeper() : saved_(CursorPos) {}
  ~CursorKeeper() {
    CursorPos = saved_;
    if (UpdateCursor) SyncCursor();
  }
  CursorKeeper(const CursorKeeper&) = delete;
  CursorKeeper& operator=(const CursorKeeper&) = delete;

 private:
  std::uint16_t saved_;
};

std::uint8_t* CellAddress(int row, int column) {
  return g_draw_target + row * BytesPerRow + column * 2;
}

// Screen-absolute, 0-based cell access.
void PutCell(int row, int column, char c, std::uint8_t attribute) {
  if (DirectVideo) {
    std::uint8_t* cell = CellAddress(row, column);
    cell[0] = static_cast<std::uint8_t>(c);
    cell[1] = attribute;
    return;
  }
  video::SetCursorPosition(ActivePage, static_cast<std::uint8_t>(row),
                           static_cast<std::uint8_t>(column));
  video::WriteCell(static_cast<std::uint8_t>(c), attribute, ActivePage, 1);
}

// A run of characters from one cell rightwards, all in one attribute.
void PutCells(int row, int column, std::string_view text, std::uint8_t attribute) {
  if (!DirectVideo) {
    for (const char c : text) PutCell(row, column++, c, attribute);
    return;
  }
  std::uint8_t* cell = CellAddress(row, column);
  for (const char c : text) {
    *cell++ = static_cast<std::uint8_t>(c);
    *cell++ = attribute;
  }
}

std::uint16_t GetCell(int row, int column) {
  if (DirectVideo) {
    const std::uint8_t* cell = CellAddress(row, column);
    return static_cast<std::uint16_t>(cell[1] << 8 | cell[0]);
  }
  video::SetCursorPosition(ActivePage, static_cast<std::uint8_t>(row),
                           static_cast<std::uint8_t>(column));
  return video::ReadCell(ActivePage);
}

// Window-relative positions are worked out in 64 bits, so that no argument, however
// far outside the window, overflows on its way to being clipped.
using Position = long long;

bool InsideWindow(Position x, Position y) {
  return x >= 1 && y >= 1 && x <= WindowWidth() && y <= WindowHeight();
}

// The part of the window-relative range first..last that lies inside 1..size (empty
// when first > last), so that a loop visits only cells that can be drawn.
struct Span {
  int first, last;
};
Span ClipToWindow(Position first, Position last, int size) {
  return {static_cast<int>(std::clamp<Position>(first, 1, size + 1)),
          static_cast<int>(std::clamp<Position>(last, 0, size))};
}

// A saved area keeps its width - 1 and height - 1 in one byte each, so it holds at most
// 256 columns and 256 rows, counted from its top left corner.
constexpr Position kMostSavedCells = 256;
int SavedSide(int from, int to) {
  const Position cells = std::max<Position>(from, to) - std::min<Position>(from, to) + 1;
  return static_cast<int>(std::min(cells, kMostSavedCells));
}

// Cell (x, y) of the window, 1-based; the caller has made sure it is inside.
void PutWindowCell(Position x, Position y, char c, std::uint8_t attribute) {
  PutCell(Top() + static_cast<int>(y) - 1, Left() + static_cast<int>(x) - 1, c, attribute);
}
std::uint16_t GetWindowCell(Position x, Position y) {
  return GetCell(Top() + static_cast<int>(y) - 1, Left() + static_cast<int>(x) - 1);
}

void FillArea(int top, int left, int bottom, int right) {
  if (top > bottom || left > right) return;
  if (DirectVideo) {
    const auto fill = static_cast<std::uint8_t>(FillChar);
    const std::uint8_t attribute = TextAttr;
    for (int row = top; row <= bottom; ++row) {
      std::uint8_t* cell = CellAddress(row, left);
      for (int column = left; column <= right; ++column) {
        *cell++ = fill;
        *cell++ = attribute;
      }
    }
    return;
  }
  if (FillChar == ' ') {
    video::ScrollUp(0, TextAttr, static_cast<std::uint8_t>(top), static_cast<std::uint8_t>(left),
                    static_cast<std::uint8_t>(bottom), static_cast<std::uint8_t>(right));
    return;
  }
  for (int row = top; row <= bottom; ++row) {
    video::SetCursorPosition(ActivePage, static_cast<std::uint8_t>(row),
                             static_cast<std::uint8_t>(left));
    video::WriteCell(static_cast<std::uint8_t>(FillChar), TextAttr, ActivePage,
                     static_cast<std::uint16_t>(right - left + 1));
  }
}

// Moves the window's rows below screen row `top` up by one (row `top` is lost) and
// fills the bottom row.
void ScrollRowsUp(int top) {
  if (DirectVideo) {
    const int width_bytes = (Right() - Left() + 1) * 2;
    if (width_bytes == BytesPerRow) {
      // A window as wide as the screen is one run of memory: one move.
      std::memmove(CellAddress(top, 0), CellAddress(top + 1, 0),
                   static_cast<std::size_t>((Bottom() - top) * BytesPerRow));
    } else {
      for (int row = top; row < Bottom(); ++row) {
        std::memmove(CellAddress(row, Left()), CellAddress(row + 1, Left()), width_bytes);
      }
    }
    FillArea(Bottom(), Left(), Bottom(), Right());
    return;
  }
  video::ScrollUp(1, TextAttr, static_cast<std::uint8_t>(top), static_cast<std::uint8_t>(Left()),
                  static_cast<std::uint8_t>(Bottom()), static_cast<std::uint8_t>(Right()));
  if (FillChar != ' ') FillArea(Bottom(), Left(), Bottom(), Right());
}

void ScrollWindowUp() { ScrollRowsUp(Top()); }

// Whether the cells change as the cursor moves over them: not for text that passes a
// screen nobody sees (PassText).
enum class Cells { kDrawn, kUntouched };

// Moves the cursor to the next row, scrolling or wrapping to the top at the bottom.
void AdvanceRow(int column, Cells cells = Cells::kDrawn) {
  int row = Row(CursorPos) + 1;
  if (row > Bottom()) {
    if (ScrollEnabled) {
      if (cells == Cells::kDrawn) ScrollWindowUp();
      row = Bottom();
    } else {
      row = Top();
    }
  }
  CursorPos = Pack(row, column);
}

void NewLineQuietly(Cells cells = Cells::kDrawn) {
  // Without scrolling the output goes on at the window's top left.
  AdvanceRow(Left(), cells);
}

void AdvanceCursor(Cells cells = Cells::kDrawn) {
  if (Col(CursorPos) + 1 > Right()) {
    NewLineQuietly(cells);
  } else {
    ++CursorPos;
  }
}

// Writes the text from the cursor on, or only moves the cursor over it: what fits on the
// cursor's row goes in one sweep; the cursor then moves on as it does after the row's
// last character.
void SweepRows(std::string_view text, Cells cells) {
  while (!text.empty()) {
    const int column = Col(CursorPos);
    const std::size_t fit =
        std::min<std::size_t>(text.size(), static_cast<std::size_t>(std::max(Right() - column + 1, 1)));
    if (cells == Cells::kDrawn) PutCells(Row(CursorPos), column, text.substr(0, fit), TextAttr);
    text.remove_prefix(fit);
    CursorPos = Pack(Row(CursorPos), column + static_cast<int>(fit) - 1);
    AdvanceCursor(cells);
  }
}

// The console gets a run of written characters at once: the same bytes, without a call
// for each.
void EchoChars(std::string_view text) {
  if (!g_console_echo) return;
  machine::console::SetAttribute(TextAttr);
  machine::console::Write(text);
}

void SyncIfWanted() {
  if (UpdateCursor) SyncCursor();
}

void EchoEndLine() {
  if (g_console_echo) machine::console::EndLine();
}

}  // namespace

void SetPointerHooks(const PointerHooks& hooks) {
  g_pointer = hooks;
}
void SetVideoStateHook(void (*hook)()) {
  g_video_state_hook = hook;
}
void SetConsoleEcho(bool on) {
  g_console_echo = on;
}
bool ConsoleEcho() {
  return g_console_echo;
}
void EchoOnTerminalFromNowOn() {
  if (machine::console::IsTerminal()) g_console_echo = true;
}

void ReadVideoState() {
  CatchUpHardwareCursor();
  const std::uint8_t mode = bda::Byte(bda::kVideoMode);
  CharHeight = bda::Word(bda::kCharHeight);
  VideoMode = static_cast<std::uint16_t>(CharHeight << 8 | mode);
  DirectVideo = mode <= 3 || mode == 7;
  VideoSegment = mode == 7 ? machine::kMonoTextSegment : machine::kColorTextSegment;
  PageSize = bda::Word(bda::kPageSize);
  ActivePage = bda::Byte(bda::kActivePage);
  ScreenPage = machine::RealPointer(VideoSegment, bda::Word(bda::kPageOffset));
  g_draw_target = ScreenPage;
  const int columns = bda::Word(bda::kColumns);
  const int rows = bda::Byte(bda::kRowsMinusOne) + 1;
  ScreenMax = Pack(rows - 1, columns - 1);
  BytesPerRow = static_cast<std::uint16_t>(columns * 2);
  ScreenCenterX = static_cast<std::uint16_t>(columns / 2);
  ScreenCenterY = static_cast<std::uint16_t>((rows - 1) / 2);
  WindMin = 0;
  WindMax = ScreenMax;
  const video::Cursor cursor = video::GetCursor(ActivePage);
  CursorPos = Pack(std::min(int{cursor.row}, rows - 1), std::min(int{cursor.column}, columns - 1));
  if (g_video_state_hook != nullptr) g_video_state_hook();
}

void SetVideoMode(std::uint16_t mode) {
  CatchUpHardwareCursor();
  video::SetMode(static_cast<std::uint8_t>(mode));
  switch (mode >> 8) {
    case 0x08:
      video::LoadRomFont(video::RomFont::k8x8, 0, true);
      break;
    case 0x0E:
      video::LoadRomFont(video::RomFont::k8x14, 0, true);
      break;
    case 0x10:
      video::LoadRomFont(video::RomFont::k8x16, 0, true);
      break;
    case 0xFF:
      if (FontPointer != nullptr) video::LoadUserFont(FontPointer, FontHeight, 255, 0, 0, true);
      break;
    default:
      break;
  }
  ReadVideoState();
}

void StartTextScreen() {
  ReadVideoState();
  FontPointer = machine::FarPointer(machine::GetInterruptVector(0x43));
  StartupCursorShape = GetCursorShape();
  TextAttr =
      DirectVideo ? ScreenPage[(Row(ScreenMax) * BytesPerRow) + Col(ScreenMax) * 2 + 1] : 0x07;
}

void Window(int x1, int y1, int x2, int y2) {
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  // Corners are bytes on the PC: a negative one is above 128 there.
  if (x1 < 1 || y1 < 1 || x2 > 128 || y2 > 128) return;
  if (x2 > Col(ScreenMax) + 1 || y2 > Row(ScreenMax) + 1) return;
  WindMin = Pack(y1 - 1, x1 - 1);
  WindMax = Pack(y2 - 1, x2 - 1);
  GotoXY(1, 1);
}

void SubWindow(int x1, int y1, int x2, int y2) {
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  if (x1 < 1 || y1 < 1 || x2 > WindowWidth() || y2 > WindowHeight()) return;
  Window(x1 + Left(), y1 + Top(), x2 + Left(), y2 + Top());
}

int WindowWidth() {
  return Right() - Left() + 1;
}
int WindowHeight() {
  return Bottom() - Top() + 1;
}

void GotoXY(int x, int y) {
  // Wraps around the window on each axis: 0 is the last column, width + 1 the first.
  const auto wrap = [](Position position, int size) {
    return static_cast<int>(((position - 1) % size + size) % size);
  };
  const int column = wrap(x, WindowWidth());
  const int row = wrap(y, WindowHeight());
  const std::uint16_t target = Pack(Top() + row, Left() + column);
  // A return to the start of the same line, to write it over, reaches the console stream.
  if (g_console_echo && target != CursorPos && Row(target) == Row(CursorPos) && column == 0) {
    machine::console::ReturnToLineStart();
  }
  CursorPos = target;
  SyncIfWanted();
}

int WhereX() {
  return Col(CursorPos) - Left() + 1;
}
int WhereY() {
  return Row(CursorPos) - Top() + 1;
}

void SyncCursor() {
  g_hardware_cursor_behind = false;
  video::SetCursorPosition(ActivePage, static_cast<std::uint8_t>(Row(CursorPos)),
                           static_cast<std::uint8_t>(Col(CursorPos)));
}

void WriteChar(char c) {
  {
    PointerGuard guard;
    PutCell(Row(CursorPos), Col(CursorPos), c, TextAttr);
    AdvanceCursor();
  }
  if (g_console_echo) {
    machine::console::SetAttribute(TextAttr);
    machine::console::Write(std::string_view(&c, 1));
  }
  SyncIfWanted();
}

void WriteChars(std::string_view text) {
  if (text.empty()) return;
  {
    PointerGuard guard;
    SweepRows(text, Cells::kDrawn);
  }
  EchoChars(text);
  SyncIfWanted();
}

void PassText(std::string_view text) {
  if (text.empty()) return;
  // A console stream that is no terminal takes a line end as the byte itself (no colours
  // to reset), so the text goes to it in one write.
  static const bool plain_console = !machine::console::IsTerminal();
  for (std::string_view rest = text; !rest.empty();) {
    const std::size_t end = rest.find('\n');
    const std::string_view run = rest.substr(0, end);
    SweepRows(run, Cells::kUntouched);
    if (!plain_console) EchoChars(run);
    if (end == rest.npos) break;
    NewLineQuietly(Cells::kUntouched);
    if (!plain_console) EchoEndLine();
    rest.remove_prefix(end + 1);
  }
  if (plain_console) EchoChars(text);
  if (UpdateCursor) g_hardware_cursor_behind = true;
  machine::ServiceInterruptsBetweenSteps();
}

void CatchUpHardwareCursor() {
  if (g_hardware_cursor_behind) SyncCursor();
}

void WriteText(const ShortText& text) {
  WriteChars(text.View());
}

void WriteLine(const ShortText& text) {
  WriteText(text);
  NewLine();
}

void NewLine() {
  {
    PointerGuard guard;
    NewLineQuietly();
  }
  EchoEndLine();
  SyncIfWanted();
}

void LineFeed() {
  {
    PointerGuard guard;
    AdvanceRow(Col(CursorPos));
  }
  EchoEndLine();
  SyncIfWanted();
}

std::uint16_t ReadCell() {
  const std::uint16_t cell = GetCell(Row(CursorPos), Col(CursorPos));
  AdvanceCursor();
  SyncIfWanted();
  return cell;
}

char ReadChar() {
  return static_cast<char>(ReadCell() & 0xFF);
}

void RecolorCell() {
  PointerGuard guard;
  PutCell(Row(CursorPos), Col(CursorPos),
          static_cast<char>(GetCell(Row(CursorPos), Col(CursorPos))), TextAttr);
  AdvanceCursor();
  SyncIfWanted();
}

void ClrScr() {
  {
    PointerGuard guard;
    FillArea(Top(), Left(), Bottom(), Right());
  }
  if (g_console_echo && !machine::console::AtLineStart()) machine::console::EndLine();
  CursorPos = WindMin;
  SyncIfWanted();
}

void ClrEol() {
  {
    CursorKeeper keep;
    PointerGuard guard;
    FillArea(Row(CursorPos), Col(CursorPos), Row(CursorPos), Right());
  }
  if (g_console_echo) {
    machine::console::SetAttribute(TextAttr);
    machine::console::ClearToLineEnd();
  }
}

void InsertLine() {
  CursorKeeper keep;
  PointerGuard guard;
  const int row = Row(CursorPos);
  if (DirectVideo) {
    const int width_bytes = (Right() - Left() + 1) * 2;
    for (int r = Bottom(); r > row; --r) {
      std::memmove(CellAddress(r, Left()), CellAddress(r - 1, Left()), width_bytes);
    }
    FillArea(row, Left(), row, Right());
    return;
  }
  video::ScrollDown(1, TextAttr, static_cast<std::uint8_t>(row), static_cast<std::uint8_t>(Left()),
                    static_cast<std::uint8_t>(Bottom()), static_cast<std::uint8_t>(Right()));
  if (FillChar != ' ') FillArea(row, Left(), row, Right());
}

void DeleteLine() {
  CursorKeeper keep;
  PointerGuard guard;
  ScrollRowsUp(Row(CursorPos));
}

int RectBytes(int x1, int y1, int x2, int y2) {
  return SavedSide(x1, x2) * SavedSide(y1, y2) * 2 + 2;
}

void SaveRect(int x1, int y1, int x2, int y2, std::uint8_t* buffer) {
  const int width = SavedSide(x1, x2), height = SavedSide(y1, y2);
  const Position left = std::min(x1, x2), top = std::min(y1, y2);
  CursorKeeper keep;
  const bool scroll = std::exchange(ScrollEnabled, false);
  *buffer++ = static_cast<std::uint8_t>(width - 1);
  *buffer++ = static_cast<std::uint8_t>(height - 1);
  for (Position y = top; y < top + height; ++y) {
    for (Position x = left; x < left + width; ++x) {
      const std::uint16_t cell =
          InsideWindow(x, y)
              ? GetWindowCell(x, y)
              : static_cast<std::uint16_t>(TextAttr << 8 | static_cast<std::uint8_t>(FillChar));
      *buffer++ = static_cast<std::uint8_t>(cell);
      *buffer++ = static_cast<std::uint8_t>(cell >> 8);
    }
  }
  ScrollEnabled = scroll;
}

void RestoreRect(int x, int y, const std::uint8_t* buffer) {
  CursorKeeper keep;
  PointerGuard guard;
  const int width = buffer[0] + 1, height = buffer[1] + 1;
  const std::uint8_t* cell = buffer + 2;
  for (Position row = y; row < Position{y} + height; ++row) {
    for (Position column = x; column < Position{x} + width; ++column, cell += 2) {
      if (InsideWindow(column, row))
        PutWindowCell(column, row, static_cast<char>(cell[0]), cell[1]);
    }
  }
}

void DrawBox(int x1, int y1, int x2, int y2, int style) {
  // Top left, top right, bottom left, bottom right, horizontal, vertical.
  static constexpr char kStyles[4][7] = {"\xDA\xBF\xC0\xD9\xC4\xB3", "\xD6\xB7\xD3\xBD\xC4\xBA",
                                         "\xD5\xB8\xD4\xBE\xCD\xB3", "\xC9\xBB\xC8\xBC\xCD\xBA"};
  const char* chars = kStyles[style & 3];
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  CursorKeeper keep;
  PointerGuard guard;
  const auto put = [](Position x, Position y, char c) {
    if (InsideWindow(x, y)) PutWindowCell(x, y, c, TextAttr);
  };
  const Span across = ClipToWindow(Position{x1} + 1, Position{x2} - 1, WindowWidth());
  for (int x = across.first; x <= across.last; ++x) {
    put(x, y1, chars[4]);
    put(x, y2, chars[4]);
  }
  const Span down = ClipToWindow(Position{y1} + 1, Position{y2} - 1, WindowHeight());
  for (int y = down.first; y <= down.last; ++y) {
    put(x1, y, chars[5]);
    put(x2, y, chars[5]);
  }
  put(x1, y1, chars[0]);
  put(x2, y1, chars[1]);
  put(x1, y2, chars[2]);
  put(x2, y2, chars[3]);
}

void DrawShadow(int x1, int y1, int x2, int y2, bool wide) {
  constexpr std::uint8_t kShadow = 0x08;  // dark grey on black
  CursorKeeper keep;
  PointerGuard guard;
  const auto shade = [](int x, int y) {
    if (InsideWindow(x, y)) PutWindowCell(x, y, static_cast<char>(GetWindowCell(x, y)), kShadow);
  };
  const Position depth = wide ? 2 : 1;
  const Position below = Position{y2} + 1;
  if (x2 != x1 + depth - 1) {
    const Span rows = ClipToWindow(Position{y1} + 1, below, WindowHeight());
    const Span columns = ClipToWindow(Position{x2} + 1, x2 + depth, WindowWidth());
    for (int y = rows.first; y <= rows.last; ++y) {
      for (int x = columns.first; x <= columns.last; ++x) shade(x, y);
    }
  }
  if (y2 != y1 && below <= WindowHeight()) {
    const Span columns = ClipToWindow(x1 + depth, x2, WindowWidth());
    for (int x = columns.first; x <= columns.last; ++x) shade(x, static_cast<int>(below));
  }
}

std::uint16_t GetCursorShape() {
  return video::GetCursor(ActivePage).shape;
}
void SetCursorShape(std::uint16_t shape) {
  video::SetCursorShape(shape);
}
void HideCursor() {
  SetCursorShape(0x2000);
}
void RestoreCursorShape() {
  SetCursorShape(StartupCursorShape);
}

void SetEditCursor() {
  if (InsertMode == 1) {
    SetCursorShape(static_cast<std::uint16_t>(CharHeight * 256 + CharHeight - 2));
  } else {
    SetCursorShape(static_cast<std::uint16_t>((CharHeight / 2) << 8 | (StartupCursorShape & 0xFF)));
  }
}

bool BlinkEnabled() {
  return bda::Byte(bda::kModeControl) & bda::kModeControlBlink;
}
void SetBlink(bool on) {
  video::SetBlink(on);
}

int ScreenBytes() {
  if ((VideoMode & 0xFF) > 7) return PageSize;
  return (Row(ScreenMax) + 1) * (Col(ScreenMax) + 1) * 2;
}

std::uint8_t* GetDrawTarget() {
  return g_draw_target;
}
void SetDrawTarget(std::uint8_t* target) {
  // Null gives the screen back as the target: on the PC a null target would have the
  // cells written over the interrupt vectors.
  g_draw_target = target != nullptr ? target : ScreenPage;
}

namespace {

// One block move between the drawing target and the real screen, with the mouse
// pointer off the screen meanwhile so it is neither copied away nor overwritten.
void CopyWithScreen(bool to_screen) {
  if (!DirectVideo || g_draw_target == ScreenPage) return;
  std::uint8_t* buffer = std::exchange(g_draw_target, ScreenPage);
  {
    PointerGuard guard;
    const auto bytes = static_cast<std::size_t>(ScreenBytes());
    if (to_screen) {
      std::memcpy(ScreenPage, buffer, bytes);
    } else {
      std::memcpy(buffer, ScreenPage, bytes);
    }
  }
  g_draw_target = buffer;
}

}  // namespace

void CopyToScreen() {
  CopyWithScreen(true);
}
void CopyFromScreen() {
  CopyWithScreen(false);
}

}  // namespace velkore
