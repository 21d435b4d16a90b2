// Every command and system event code, each with its name, written once: the key maps
// and the EVENTS section of the settings files name them ("Quit" is 6, "PageDown" 119h),
// the key tables and the controls send and take them.
#pragma once

#include <cstdint>

// X(Name, code) for each, by code: the name as the settings files write it, and in
// command:: as kName.
#define VELKORE_COMMANDS(X)   \
  /* System event codes. */   \
  X(None, 0x0000)             \
  X(ClearedEvent, 0x0001)     \
  X(MakeSysReq, 0x0002)       \
  X(BreakSysReq, 0x0003)      \
  X(PrintScreen, 0x0004)      \
  X(Break, 0x0005)            \
  X(Quit, 0x0006)             \
  X(Help, 0x0007)             \
  X(Close, 0x0008)            \
  X(Timer, 0x0009)            \
  X(Clock, 0x000A)            \
  X(Speaker, 0x000B)          \
  X(Search, 0x000C)           \
  /* Editing and movement. */ \
  X(Tab, 0x0100)              \
  X(Untab, 0x0101)            \
  X(Backspace, 0x0102)        \
  X(Delete, 0x0103)           \
  X(Stop, 0x0104)             \
  X(Enter, 0x0105)            \
  X(Return, 0x0106)           \
  X(Escape, 0x0107)           \
  X(Insert, 0x0108)           \
  X(Clear, 0x0109)            \
  X(Add, 0x010A)              \
  X(Modify, 0x010B)           \
  X(Remove, 0x010C)           \
  X(Left, 0x0110)             \
  X(Right, 0x0111)            \
  X(Up, 0x0112)               \
  X(Down, 0x0113)             \
  X(Previous, 0x0114)         \
  X(Next, 0x0115)             \
  X(LineStart, 0x0116)        \
  X(LineEnd, 0x0117)          \
  X(PageUp, 0x0118)           \
  X(PageDown, 0x0119)         \
  X(GroupPrevious, 0x011A)    \
  X(GroupNext, 0x011B)        \
  X(TextStart, 0x011C)        \
  X(TextEnd, 0x011D)          \
  X(Before, 0x011E)           \
  X(After, 0x011F)            \
  /* Clipboard and search. */ \
  X(Cut, 0x0200)              \
  X(Copy, 0x0201)             \
  X(Paste, 0x0202)            \
  X(Find, 0x0203)             \
  X(FindAgain, 0x0204)        \
  X(Replace, 0x0205)          \
  X(ReplaceAll, 0x0206)       \
  /* Files and dialogs. */    \
  X(CharMap, 0x0300)          \
  X(MakeDir, 0x0301)          \
  X(NewFile, 0x0302)          \
  X(OpenFile, 0x0303)         \
  X(SaveFile, 0x0304)         \
  X(SaveFileAs, 0x0305)       \
  X(CloseFile, 0x0306)        \
  X(InfoOnFile, 0x0307)       \
  X(ExecuteFile, 0x0308)      \
  X(EditFile, 0x0309)         \
  X(About, 0x0310)            \
  X(OK, 0x0400)               \
  X(Cancel, 0x0401)           \
  X(Abort, 0x0402)            \
  X(Retry, 0x0403)            \
  /* Controls. */             \
  X(ScrollBar, 0x0500)        \
  X(Toggle, 0x0501)           \
  X(Checkbox, 0x0502)         \
  X(RadioButton, 0x0503)      \
  X(ListView, 0x0504)         \
  X(ListViewDouble, 0x0505)   \
  X(ListViewChange, 0x0506)   \
  X(DoDropList, 0x0507)       \
  X(DropList, 0x0508)         \
  X(Edit, 0x0509)             \
  X(CreateItem, 0x0600)       \
  X(DeleteItem, 0x0601)       \
  X(EditItem, 0x0602)         \
  X(User, 0x1000)

namespace velkore {

namespace command {
#define VELKORE_COMMAND_CONSTANT(name, code) inline constexpr std::uint16_t k##name = code;
VELKORE_COMMANDS(VELKORE_COMMAND_CONSTANT)
#undef VELKORE_COMMAND_CONSTANT
}  // namespace command

// The names the library has always given the commands its controls send and take.
// The command an empty event carries, and the one reported as a timer.
inline constexpr std::uint16_t CommandEmpty = command::kClearedEvent;
inline constexpr std::uint16_t CommandTimer = command::kTimer;
// Alt+Q's command in the built-in key table, and what GetEvent makes of the user closing
// the window for a program that listens for it.
inline constexpr std::uint16_t CommandQuit = command::kQuit;
inline constexpr std::uint16_t kCommandQuit = command::kQuit;
inline constexpr std::uint16_t kCommandHelp = command::kHelp;
inline constexpr std::uint16_t kCommandClose = command::kClose;
inline constexpr std::uint16_t kCommandTab = command::kTab;
inline constexpr std::uint16_t kCommandUntab = command::kUntab;
// What the key map makes of Enter and Ctrl+Enter.
inline constexpr std::uint16_t kCommandEnter = command::kEnter;
inline constexpr std::uint16_t kCommandReturn = command::kReturn;
inline constexpr std::uint16_t kCommandEscape = command::kEscape;
// Moving in a list or a text.
inline constexpr std::uint16_t kCommandLeft = command::kLeft;
inline constexpr std::uint16_t kCommandRight = command::kRight;
inline constexpr std::uint16_t kCommandUp = command::kUp;
inline constexpr std::uint16_t kCommandDown = command::kDown;
inline constexpr std::uint16_t kCommandLineStart = command::kLineStart;
inline constexpr std::uint16_t kCommandLineEnd = command::kLineEnd;
inline constexpr std::uint16_t kCommandPageUp = command::kPageUp;
inline constexpr std::uint16_t kCommandPageDown = command::kPageDown;
inline constexpr std::uint16_t kCommandTextStart = command::kTextStart;
inline constexpr std::uint16_t kCommandTextEnd = command::kTextEnd;
// A path dialog's button that makes a directory.
inline constexpr std::uint16_t kCommandMakeDir = command::kMakeDir;
// The buttons of dialogs and message boxes.
inline constexpr std::uint16_t kCommandOk = command::kOK;
inline constexpr std::uint16_t kCommandCancel = command::kCancel;
inline constexpr std::uint16_t kCommandAbort = command::kAbort;
inline constexpr std::uint16_t kCommandRetry = command::kRetry;
// What the controls report, with themselves as sender.
inline constexpr std::uint16_t kCommandScrollBar = command::kScrollBar;
inline constexpr std::uint16_t kCommandCheckbox = command::kCheckbox;
inline constexpr std::uint16_t kCommandListView = command::kListView;
inline constexpr std::uint16_t kCommandListViewDouble = command::kListViewDouble;
inline constexpr std::uint16_t kCommandListViewChange = command::kListViewChange;
inline constexpr std::uint16_t kCommandDoDropList = command::kDoDropList;
inline constexpr std::uint16_t kCommandDropList = command::kDropList;
inline constexpr std::uint16_t kCommandEdit = command::kEdit;
// What a control the keyboard is to reach is sent (with itself as sender): a field starts
// editing, anything else takes the focus from its window. A command, so what waits
// before it is handled first: commands that would end the edit, and the pointer's hover
// test when a window opens.
inline constexpr std::uint16_t kCommandEditItem = command::kEditItem;

}  // namespace velkore
