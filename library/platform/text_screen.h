// The text screen: a grid of character cells on a VGA text page, the current window
// in it, the text cursor and the hardware cursor, the colour attribute everything is
// written in, and the saving and restoring of screen areas.
//
// A cell is two bytes, the character and then its attribute (background in bits 4-6,
// bit 7 blink or bright background, foreground in bits 0-3). Positions in the state are
// 0-based and packed as row x 256 + column; positions at the interface are 1-based and
// relative to the current window. In the text modes cells go straight into video
// memory (or the drawing target that stands in for it); in other modes the video BIOS
// draws them.
//
// Any int argument is safe: window-relative positions are worked out in 64 bits and
// clipped to the window before a loop starts. A saved area holds at most 256 columns and
// 256 rows (its two size bytes), counted from its top left corner; RectBytes agrees.
#pragma once

#include <cstdint>
#include <string_view>

#include "short_text.h"

namespace velkore {

// Screen state, read from the BIOS at start-up and after every mode change.
extern std::uint16_t VideoMode;  // low byte the BIOS mode, high byte the character height
extern bool DirectVideo;         // cells are written into video memory
extern std::uint16_t VideoSegment;
extern std::uint8_t* ScreenPage;  // the active page in video memory
extern std::uint8_t ActivePage;
extern std::uint16_t PageSize;
extern std::uint16_t ScreenMax;  // lower right cell, packed
extern std::uint16_t BytesPerRow;
extern std::uint16_t CharHeight;
extern std::uint16_t ScreenCenterX, ScreenCenterY;
extern std::uint16_t WindMin, WindMax;  // the current window, inclusive, packed
extern std::uint16_t CursorPos;         // the text cursor, packed
extern std::uint8_t TextAttr;
extern char FillChar;
extern bool UpdateCursor;        // move the hardware cursor after every operation
extern bool ScrollEnabled;       // scroll when output passes the bottom, else wrap to the top
extern bool ControlChars;        // the CRT device obeys CR, LF and backspace
extern std::uint8_t InsertMode;  // line editor: 1 insert, 0 overwrite
extern std::uint8_t FontHeight;  // height of the user font a mode change may load
extern const std::uint8_t* FontPointer;  // the user font

// Mode and state. The high byte of `mode` picks a font to load after the mode set:
// 08h, 0Eh, 10h the ROM 8x8, 8x14, 8x16 fonts, FFh the user font (FontPointer,
// FontHeight, codes 0 to 254); anything else none.
void SetVideoMode(std::uint16_t mode);
void ReadVideoState();

// Window and cursor.
void Window(int x1, int y1, int x2, int y2);
void SubWindow(int x1, int y1, int x2, int y2);
int WindowWidth();
int WindowHeight();
void GotoXY(int x, int y);
int WhereX();
int WhereY();
void SyncCursor();

// Writing and reading at the cursor, in TextAttr.
void WriteChar(char c);
// WriteChar for each character of the text, at the cost of one.
void WriteChars(std::string_view text);
// Control characters in the text are drawn, not obeyed. Standard output's WriteText
// takes a string_view, so where both headers are in view a literal for the screen is
// written ShortText("...").
void WriteText(const ShortText& text);
void WriteLine(const ShortText& text);
void NewLine();
// WriteChars, with NewLine at each LF, for a screen nobody sees or reads (a command-line
// program's output into a file or a pipe): the cursor moves and the console stream gets
// the text just as from those two, but no cell changes and nothing scrolls. The hardware
// cursor, which moving at every line would cost more than the line, catches up at the
// next SyncCursor, mode set or reading of the video state, or CatchUpHardwareCursor.
void PassText(std::string_view text);
void CatchUpHardwareCursor();
void LineFeed();
char ReadChar();
std::uint16_t ReadCell();  // attribute x 256 + character
void RecolorCell();
void ClrScr();
void ClrEol();
void InsertLine();
// Moves the window's rows below the cursor's row up by one (the cursor's row is lost)
// and fills the bottom row with FillChar; the cursor stays.
void DeleteLine();

// Screen areas. A saved area is width - 1 and height - 1 (one byte each), then the
// cells row by row, character and attribute.
int RectBytes(int x1, int y1, int x2, int y2);
void SaveRect(int x1, int y1, int x2, int y2, std::uint8_t* buffer);
void RestoreRect(int x, int y, const std::uint8_t* buffer);
void DrawBox(int x1, int y1, int x2, int y2, int style);
void DrawShadow(int x1, int y1, int x2, int y2, bool wide);

// Cursor shape (start line high byte, end line low byte) and blinking.
std::uint16_t GetCursorShape();
void SetCursorShape(std::uint16_t shape);
void HideCursor();
void RestoreCursorShape();
void SetEditCursor();
bool BlinkEnabled();
void SetBlink(bool on);

// The drawing target: where cell reads and writes go; a buffer of ScreenBytes bytes
// can stand in for the screen and be copied to it in one move. SetDrawTarget(nullptr)
// makes the screen the target again.
int ScreenBytes();
std::uint8_t* GetDrawTarget();
void SetDrawTarget(std::uint8_t* target);
void CopyToScreen();
void CopyFromScreen();

// The shape found when the screen was first read.
extern std::uint16_t StartupCursorShape;

// Takes the screen state from the BIOS and records the cursor shape found; the
// platform start-up calls it once.
void StartTextScreen();

// The mouse layer's part in drawing: whether a shown pointer sits in the area a
// drawing operation may change, and how to hide and show it.
struct PointerHooks {
  bool (*pointer_in_window)() = nullptr;
  void (*hide)() = nullptr;
  void (*show)() = nullptr;
};
void SetPointerHooks(const PointerHooks& hooks);
// The input layer's part in a new video state: the mouse follows the mode (its driver,
// shifts and text pointer) at every reading of it. The input layer sets it.
void SetVideoStateHook(void (*hook)());

// A host need: while on, what the screen gets written is also sent to the plain
// console stream, so a command-line program's output works in pipes and the fatal
// error report reaches the user after a full-screen program has given the terminal
// back. Written characters and explicit line ends go to the stream; clearing to the
// line end becomes a terminal erase. Wrapping at the window's edge is not echoed, and
// boxes and lines never are.
void SetConsoleEcho(bool on);
bool ConsoleEcho();
// A full-screen program's own screen has ended, and what it writes from now on should
// stay in sight, as on a PC, where it stays on the screen below the prompt: on a terminal
// it is echoed from now on (and shows once the terminal is given back). A pipe or a file
// gets none of it: on a PC such text goes to the screen, not to standard output.
void EchoOnTerminalFromNowOn();

}  // namespace velkore
