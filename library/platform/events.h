// Keyboard, mouse and timer input as events (the record itself is in event.h): the
// three event queues, the key tables that turn keys into commands, the hooks on the
// keyboard, break, print-screen and system-request interrupts, the mouse driver's event
// handler, and GetEvent, the one call through which programs take input. GetEvent never
// waits: with nothing to deliver it runs the idle hook, through which the processor
// idles and the delayed events come due.
#pragma once

#include <cstdint>

#include "event.h"
#include "short_text.h"

namespace velkore {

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
