// Keyboard, mouse and timer input as events: the 8-byte event record, the three event
// queues, the key tables that turn keys into commands, the hooks on the keyboard, break,
// print-screen and system-request interrupts, the mouse driver's event handler, and
// GetEvent, the one call through which programs take input. GetEvent never waits: with
// nothing to deliver it runs the idle hook, through which the processor idles and the
// delayed events come due.
#pragma once

#include <cstdint>

#include "event_reference.h"  // the 32-bit references a command's Info holds
#include "short_text.h"

namespace velkore {

// Event kinds (What). The four low bits are the mouse's: any of them makes a mouse event.
inline constexpr std::uint16_t EventNone = 0x0000;
inline constexpr std::uint16_t EventMouseDown = 0x0001;
inline constexpr std::uint16_t EventMouseUp = 0x0002;
inline constexpr std::uint16_t EventMouseMove = 0x0004;
inline constexpr std::uint16_t EventMouse = 0x000F;
inline constexpr std::uint16_t EventKey = 0x0010;
inline constexpr std::uint16_t EventCommand = 0x0100;
inline constexpr std::uint16_t EventSystem = 0x0400;

// System event codes.
inline constexpr std::uint16_t SystemRequestPressed = 2;
inline constexpr std::uint16_t SystemRequestReleased = 3;
inline constexpr std::uint16_t SystemPrintScreen = 4;
inline constexpr std::uint16_t SystemBreak = 5;
inline constexpr std::uint16_t SystemToneStep = 11;

// The command an empty event carries, and the one reported as a timer.
inline constexpr std::uint16_t CommandEmpty = 1;
inline constexpr std::uint16_t CommandTimer = 9;
// Alt+Q's command in the built-in key table, and what GetEvent makes of the user closing
// the window for a program that listens for it.
inline constexpr std::uint16_t CommandQuit = 6;

struct TMouseEventData {
  std::uint8_t Buttons;      // bit 0 left, bit 1 right, bit 2 middle
  std::uint8_t Double;       // 1: this press came within DoubleClickTicks of the last one
  std::uint8_t Column, Row;  // 1-based screen cell
  std::uint16_t Unused;
};
struct TKeyEventData {
  std::uint16_t Shift;   // the BIOS flags word without the toggles and the pause state
  std::uint16_t RawKey;  // the key before translation, 0 when the key map left it alone
  std::uint16_t Key;     // the character, or scan code x 256 for a key without one
};
struct TCommandEventData {
  std::uint16_t Command;
  std::uint16_t InfoLow, InfoHigh;  // a 32-bit reference, kept in two halves
  std::uint32_t Info() const { return std::uint32_t{InfoHigh} << 16 | InfoLow; }
  void SetInfo(std::uint32_t info) {
    InfoLow = static_cast<std::uint16_t>(info);
    InfoHigh = static_cast<std::uint16_t>(info >> 16);
  }
};
struct TSystemEventData {
  std::uint16_t Code;
  std::uint16_t DataLow, DataHigh;
  std::uint32_t Data() const { return std::uint32_t{DataHigh} << 16 | DataLow; }
  void SetData(std::uint32_t data) {
    DataLow = static_cast<std::uint16_t>(data);
    DataHigh = static_cast<std::uint16_t>(data >> 16);
  }
};

// What, then 6 bytes whose meaning depends on the kind.
struct TEvent {
  std::uint16_t What;
  union {
    TMouseEventData Mouse;
    TKeyEventData Keyboard;
    TCommandEventData Message;
    TSystemEventData System;
  };
};
static_assert(sizeof(TEvent) == 8);

// The empty event: What 0, command 1, the rest 0.
void ClearEvent(TEvent& e);

// A key-table entry: 16 bytes, of which the lookup reads the first 8.
struct TKeyTableEntry {
  std::uint16_t Key;
  std::uint16_t Result;  // the translated key, or the command
  std::uint16_t ShiftValue;
  std::uint16_t Mode;  // low bits: 0 any shift; 2 exactly ShiftValue; 1, 3 all its bits
  std::uint8_t Reserved[8];
};
static_assert(sizeof(TKeyTableEntry) == 16);

// Switches and counters.
extern bool BreakPassThrough;        // Ctrl-Break and Ctrl-C go to the previous handlers
extern bool PrintScreenPassThrough;  // Print Screen goes to the previous handler
extern bool SysReqPassThrough;       // the system-request key goes to the previous handler
extern std::uint16_t BreakCount, PrintScreenCount, SysReqPresses, SysReqReleases;
extern bool ExtendedKeyboard;  // read keys through the enhanced keyboard services
extern bool MouseReset;        // reset the driver whenever the video state is read
extern bool MousePresent;
extern std::uint16_t ButtonCount;
extern std::uint16_t MouseShift;  // low byte the column shift, high byte the row shift
extern std::uint16_t DoubleClickTicks;
extern std::uint8_t MouseColumn, MouseRow, MouseButtons;  // what the handler saw last
extern bool EventSeen;
extern bool TabEndsEdit;  // the line editor ends on Tab and Untab instead of typing a space
using IdleProcedure = void (*)();
extern IdleProcedure IdleHook;

// Operations. GetEvent pumps host input first (never while ClearEvents runs) and takes
// the mouse driver's wheel notches as Up (112h) and Down (113h) commands without sender,
// one per notch, at most 8 per pump, so whatever the arrows scroll the wheel scrolls, in
// the control under the pointer first. A program that listens for the window's close
// (close_request.h) gets it as CommandQuit without sender once no other event waits;
// ClearEvents leaves it waiting, so whoever looks next takes it.
void GetEvent(TEvent& e);
// A loop that does nothing between its calls of GetEvent but wait for events (the
// windowed application's) holds this while it runs: an idle GetEvent then sleeps past
// the display's frames, until input arrives, a delayed event or an event wait comes
// due, or an eighth of a second has passed (interrupt_time.h). Without it GetEvent idles
// by IdleMode, in mode 0 one pass per displayed frame, for a program that works between
// its looks (a screen saver's steps).
class WaitingForEventsOnly {
 public:
  WaitingForEventsOnly();
  ~WaitingForEventsOnly();
  WaitingForEventsOnly(const WaitingForEventsOnly&) = delete;
  WaitingForEventsOnly& operator=(const WaitingForEventsOnly&) = delete;

 private:
  bool outer_;
};
bool PutEvent(const TEvent& e);
bool PutCommand(std::uint16_t command, const void* info);
bool PutSystemEvent(std::uint16_t code, std::uint32_t data);
// Delayed events come due by timer::RunningTicks, which does not start again at midnight
// as the BIOS count does.
bool PostDelayed(const TEvent& e, std::uint32_t ms);
bool PostDelayedSystem(std::uint16_t code, std::uint32_t data, std::uint32_t ms);
// Drops what has come in; host input still on its way (a script's next step, keys not
// yet read from the terminal) is left for the next GetEvent: it does not pump while it
// clears, so a scripted key meant for the next wait is not swallowed.
void ClearEvents();
void SetKeyTables(const TKeyTableEntry* translation, int translation_count,
                  const TKeyTableEntry* commands, int command_count);
void GetCommandTable(const TKeyTableEntry*& table, int& count);
// Gives the two key-table blocks back to the heap (the exit memory report does, so that
// they do not count as memory in use).
void ReleaseKeyTables();
bool KeyPressed();
// 1Ah (DOS's end-of-file character) when no input can come any more; 0, with no scan
// code kept, for a key the command table turned into a command.
char ReadKey();
void MouseState(int& column, int& row, int& buttons);
void ShowMouse();
void HideMouse();
void MouseOff();
void SetMousePos(int column, int row);
// Pumps host input only while a button is down, so a key on its way stays for whoever
// reads next (EditLinePosting would otherwise clear away the first key typed into it).
void WaitMouseReleased();
// Waits for input and names it; at the end of scripted or redirected input, where no
// key can come any more, it gives an empty text instead of waiting for ever.
ShortText WaitInputText(bool use_events);

// Resets the mouse driver, installs the event handler, shows the pointer and sets the
// shifts and the text pointer for the video mode: every reading of the video state does.
void SetupMouse();

// The platform's start-up part for input: the queues, tables and counters empty, the
// defaults, the interrupt hooks; its exit step (run last) takes everything back.
void StartEvents();

// The delayed-event scheduler: joins the idle hook and the exit chain. Started after the
// lists unit, so its exit step runs before the memory report.
void StartEventScheduler();

}  // namespace velkore
