#include "events.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <utility>

#include "accounted_heap.h"
#include "close_request.h"
#include "cpu_idle.h"
#include "event_queue.h"
#include "exit_chain.h"
#include "host_input.h"
#include "interrupt_time.h"
#include "keyboard_bios.h"
#include "machine_detect.h"
#include "mouse_driver.h"
#include "object.h"
#include "pc_memory.h"
#include "text_screen.h"
#include "timer.h"
#include "window_state.h"

namespace velkore {

bool BreakPassThrough = true;
bool PrintScreenPassThrough = true;
bool SysReqPassThrough = true;
std::uint16_t BreakCount = 0, PrintScreenCount = 0, SysReqPresses = 0, SysReqReleases = 0;
bool ExtendedKeyboard = false;
bool MouseReset = true;
bool MousePresent = false;
std::uint16_t ButtonCount = 0;
std::uint16_t MouseShift = 3 << 8 | 3;
std::uint16_t DoubleClickTicks = 4;
std::uint8_t MouseColumn = 0, MouseRow = 0, MouseButtons = 0;
bool EventSeen = false;
bool TabEndsEdit = false;
IdleProcedure IdleHook = nullptr;

namespace {

namespace keyboard = machine::keyboard;
namespace mouse = machine::mouse;

// The BIOS flags bits that never reach an event: Scroll Lock, Num Lock and Insert
// toggles and the pause state.
constexpr std::uint16_t kIgnoredShiftBits = 0x08B0;
constexpr std::uint16_t kKeyboardStatusField = 0x96;  // byte in the BIOS data area
constexpr std::uint8_t kEnhancedKeyboardBit = 0x10;
constexpr std::uint8_t kGreyKeyCharacter = 0xE0;
constexpr std::uint16_t kSystemRequestFunction = 0x85;

struct KeyTable {
  TKeyTableEntry* entries = nullptr;
  int count = 0;
};

struct EventLayer {
  TEventQueue posted, keyboard, third;
  KeyTable translation, commands;
  std::array<std::int64_t, 16> press_ticks{};
  bool read_key_scan_pending = false;
  char read_key_scan = 0;
  std::array<keyboard::InterruptHandler, 5> saved_handlers{};
  bool started = false;
  bool clearing = false;  // ClearEvents drops what has come, not what is still to come
  int events_without_input = 0;  // events GetEvent gave since it last looked for input
};

EventLayer& Layer() {
  static EventLayer layer;
  return layer;
}

constexpr std::array<std::uint8_t, 5> kHookedVectors = {
    keyboard::kPrintScreenInterrupt, keyboard::kKeyboardInterrupt,
    keyboard::kSystemServicesInterrupt, keyboard::kCtrlBreakInterrupt, keyboard::kCtrlCInterrupt};

void CallPrevious(std::uint8_t vector, std::uint16_t ax) {
  for (std::size_t i = 0; i < kHookedVectors.size(); ++i) {
    if (kHookedVectors[i] == vector && Layer().saved_handlers[i]) Layer().saved_handlers[i](ax);
  }
}

// --- Key tables -----------------------------------------------------------------

bool ShiftMatches(const TKeyTableEntry& entry, std::uint16_t shift) {
  switch (entry.Mode & 3) {
    case 0:
      return true;
    case 2:
      return shift == entry.ShiftValue;
    default:
      return (shift & entry.ShiftValue) == entry.ShiftValue;
  }
}

const TKeyTableEntry* Lookup(const KeyTable& table, std::uint16_t key, std::uint16_t shift) {
  for (int i = 0; i < table.count; ++i) {
    const TKeyTableEntry& entry = table.entries[i];
    if (entry.Key == key && ShiftMatches(entry, shift)) return &entry;
  }
  return nullptr;
}

void FreeTable(KeyTable& table) {
  if (table.entries != nullptr) machine::HeapFree(table.entries);
  table = {};
}

KeyTable CopyTable(const TKeyTableEntry* entries, int count) {
  if (entries == nullptr || count <= 0) return {};
  const std::size_t bytes = sizeof(TKeyTableEntry) * static_cast<std::size_t>(count);
  void* block = machine::HeapAllocate(bytes);
  if (block == nullptr) Halt(kExitOutOfMemory);
  std::memcpy(block, entries, bytes);
  MemoryAvailable(0);
  return {static_cast<TKeyTableEntry*>(block), count};
}

// A key on its way into any queue: translated, then perhaps turned into a command.
void ApplyKeyTables(TEvent& e) {
  const EventLayer& layer = Layer();
  TKeyEventData& key = e.Keyboard;
  key.RawKey = 0;
  if (const TKeyTableEntry* found = Lookup(layer.translation, key.Key, key.Shift)) {
    if (found->Result != key.Key) {
      key.RawKey = key.Key;
      key.Key = found->Result;
    }
  }
  const TKeyTableEntry* command = Lookup(layer.commands, key.Key, key.Shift);
  if (command != nullptr && command->Result != 0) {
    const std::uint16_t result = command->Result;
    e.What = EventCommand;
    e.Message.Command = result;
    e.Message.SetInfo(0);
  }
}

bool Append(TEventQueue& queue, TEvent e) {
  if (e.What == EventKey) ApplyKeyTables(e);
  machine::NoteEvent();
  return queue.Put(e);
}

// --- Interrupt hooks ------------------------------------------------------------

void OnKeyboardInterrupt(std::uint16_t ax) {
  CallPrevious(keyboard::kKeyboardInterrupt, ax);
  TEvent e;
  e.What = EventKey;
  e.Keyboard = {static_cast<std::uint16_t>(keyboard::ShiftFlagsWord() & ~kIgnoredShiftBits), 0, 0};
  std::uint16_t code = 0;
  if (!keyboard::PeekKeystroke(ExtendedKeyboard, code)) return;
  code = keyboard::ReadKeystroke(ExtendedKeyboard);
  const auto character = static_cast<std::uint8_t>(code & 0xFF);
  const bool scan_only = character == 0 || (ExtendedKeyboard && character == kGreyKeyCharacter);
  e.Keyboard.Key = scan_only ? static_cast<std::uint16_t>(code & 0xFF00) : character;
  Append(Layer().keyboard, e);
}

void OnBreakInterrupt(std::uint8_t vector, std::uint16_t ax) {
  if (BreakPassThrough) {
    CallPrevious(vector, ax);
  } else {
    ++BreakCount;
  }
}
void OnCtrlBreak(std::uint16_t ax) {
  OnBreakInterrupt(keyboard::kCtrlBreakInterrupt, ax);
}
void OnCtrlC(std::uint16_t ax) {
  OnBreakInterrupt(keyboard::kCtrlCInterrupt, ax);
}

void OnPrintScreen(std::uint16_t ax) {
  if (PrintScreenPassThrough) {
    CallPrevious(keyboard::kPrintScreenInterrupt, ax);
  } else {
    ++PrintScreenCount;
  }
}

void OnSystemServices(std::uint16_t ax) {
  if (ax >> 8 != kSystemRequestFunction || SysReqPassThrough) {
    CallPrevious(keyboard::kSystemServicesInterrupt, ax);
  } else if ((ax & 0xFF) == 0) {
    ++SysReqPresses;
  } else {
    ++SysReqReleases;
  }
}

constexpr std::array<keyboard::InterruptHandler, 5> kHooks = {
    OnPrintScreen, OnKeyboardInterrupt, OnSystemServices, OnCtrlBreak, OnCtrlC};

void InstallHooks() {
  for (std::size_t i = 0; i < kHookedVectors.size(); ++i) {
    Layer().saved_handlers[i] = keyboard::GetInterruptHandler(kHookedVectors[i]);
    keyboard::SetInterruptHandler(kHookedVectors[i], kHooks[i]);
  }
}

void RestoreVectors() {
  for (std::size_t i = 0; i < kHookedVectors.size(); ++i) {
    keyboard::SetInterruptHandler(kHookedVectors[i], Layer().saved_handlers[i]);
  }
}

// The mouse driver's event handler. On the PC it runs with interrupts disabled while it
// builds the event and remembers cell and buttons.
void OnMouseChange(std::uint16_t, std::uint16_t buttons, std::uint16_t x, std::uint16_t y) {
  TEvent e;
  e.What = EventNone;
  e.Mouse = {};
  const int column = (x >> (MouseShift & 0xFF)) + 1;
  const int row = (y >> (MouseShift >> 8)) + 1;
  if (column != MouseColumn || row != MouseRow) e.What |= EventMouseMove;
  const std::int64_t now = machine::timer::TickCount();
  const std::uint16_t changed = buttons ^ MouseButtons;
  for (int bit = 0; bit < 16; ++bit) {
    if (!(changed >> bit & 1)) continue;
    if (!(buttons >> bit & 1)) {
      e.What |= EventMouseUp;
      continue;
    }
    e.What |= EventMouseDown;
    const std::int64_t since = now - Layer().press_ticks[bit];
    if (since >= 0 && since <= DoubleClickTicks) e.Mouse.Double = 1;
    Layer().press_ticks[bit] = now;
  }
  MouseColumn = static_cast<std::uint8_t>(column);
  MouseRow = static_cast<std::uint8_t>(row);
  MouseButtons = static_cast<std::uint8_t>(buttons);
  if (e.What == EventNone) return;
  e.Mouse.Buttons = static_cast<std::uint8_t>(buttons);
  e.Mouse.Column = static_cast<std::uint8_t>(column);
  e.Mouse.Row = static_cast<std::uint8_t>(row);
  PutEvent(e);
}

// The wheel, read as a wheel-aware driver reports it (the notches since the last
// reading), arrives as the Up and Down commands of the arrow keys, one per notch, so
// whatever the arrows scroll the wheel scrolls, in the control under the pointer first.
// A burst larger than the queue could take is cut short rather than flood it.
void PostWheelTurns() {
  constexpr int kMostNotches = 8;
  const int notches = mouse::TakeWheel();
  const int count = std::min(notches < 0 ? -notches : notches, kMostNotches);
  for (int i = 0; i < count; ++i) PutCommand(notches < 0 ? kCommandUp : kCommandDown, nullptr);
}

// --- Drawing hooks: the pointer is hidden while the cells under it change ----------

bool PointerInWindow() {
  const mouse::Pointer pointer = mouse::PointerForPicture();
  return pointer.shown && pointer.column >= (WindMin & 0xFF) &&
         pointer.column <= (WindMax & 0xFF) && pointer.row >= (WindMin >> 8) &&
         pointer.row <= (WindMax >> 8);
}

// Whenever the screen reads the video state, from the first reading on, the mouse
// follows it: set while the program's objects are made, before anything reads the screen.
[[maybe_unused]] const bool g_mouse_follows_video = (SetVideoStateHook(SetupMouse), true);

void RunIdleHook() {
  if (IdleHook != nullptr) IdleHook();
}

// Whether GetEvent looks for new input first. What earlier input set off (a command a
// click posted, a click an edit field hands on when it lets go) is handled before the
// next input arrives, so a quick second click on a slow machine cannot overtake the
// first one's command. A program that keeps posting to itself still gets input after
// kMostEventsBeforeInput of its own events.
bool InputDue() {
  constexpr int kMostEventsBeforeInput = 64;
  EventLayer& layer = Layer();
  const bool pending = layer.posted.Count() + layer.keyboard.Count() + layer.third.Count() > 0;
  if (pending && ++layer.events_without_input < kMostEventsBeforeInput) return false;
  layer.events_without_input = 0;
  return true;
}

// The first event of the posted queue, else the keyboard's, else the third's; false
// when all three are empty.
bool TakeNext(TEvent& e) {
  EventLayer& layer = Layer();
  return layer.posted.Take(e) || layer.keyboard.Take(e) || layer.third.Take(e);
}

// The user closing the window, for a program that listens: the command Alt+Q gives.
bool TakeCloseRequest(TEvent& e) {
  if (Layer().clearing || !machine::close_request::Take()) return false;
  e.What = EventCommand;
  e.Message.Command = CommandQuit;
  return true;
}

void StopEvents() {
  if (!Layer().started) return;
  Layer().started = false;
  if (MousePresent) mouse::HidePointer();
  std::uint16_t buttons = 0;
  mouse::Reset(buttons);
  IdleHook = nullptr;
  SetPointerHooks({});
  machine::SetKeyRoomCheck({});
  RestoreVectors();
  EventLayer& layer = Layer();
  layer.posted.Clear();
  layer.keyboard.Clear();
  layer.third.Clear();
  FreeTable(layer.translation);
  FreeTable(layer.commands);
}

}  // namespace

void GetEvent(TEvent& e) {
  if (!Layer().clearing && InputDue()) {
    machine::PumpInput();
    PostWheelTurns();
  }
  ClearEvent(e);
  if (BreakCount > 0) {
    e.What = EventSystem;
    e.System.Code = SystemBreak;
    e.System.SetData(std::exchange(BreakCount, 0));
  } else if (SysReqPresses > 0) {
    --SysReqPresses;
    e.What = EventSystem;
    e.System.Code = SystemRequestPressed;
    e.System.SetData(1);
  } else if (SysReqReleases > 0) {
    --SysReqReleases;
    e.What = EventSystem;
    e.System.Code = SystemRequestReleased;
    e.System.SetData(1);
  } else if (PrintScreenCount > 0) {
    e.What = EventSystem;
    e.System.Code = SystemPrintScreen;
    e.System.SetData(std::exchange(PrintScreenCount, 0));
  } else if (!TakeNext(e) && !TakeCloseRequest(e)) {
    MemoryAvailable(0);
    WindowState state;
    SaveWindowState(state);
    RunIdleHook();
    RestoreWindowState(state);
  }
  if (e.What != EventNone) {
    EventSeen = true;
    machine::NoteEvent();
  } else {
    RunIdleHook();
  }
}

WaitingForEventsOnly::WaitingForEventsOnly() : outer_(machine::EventsOnlyIdle()) {
  machine::SetEventsOnlyIdle(true);
}

WaitingForEventsOnly::~WaitingForEventsOnly() {
  machine::SetEventsOnlyIdle(outer_);
}

bool PutEvent(const TEvent& e) {
  return Append(Layer().posted, e);
}

bool PutCommand(std::uint16_t command, const void* info) {
  TEvent e;
  e.What = EventCommand;
  e.Message.Command = command;
  e.Message.SetInfo(ToEventReference(info));
  return PutEvent(e);
}

bool PutSystemEvent(std::uint16_t code, std::uint32_t data) {
  TEvent e;
  e.What = EventSystem;
  e.System.Code = code;
  e.System.SetData(data);
  return PutEvent(e);
}

void ClearEvents() {
  EventLayer& layer = Layer();
  layer.posted.Clear();
  layer.keyboard.Clear();
  layer.third.Clear();
  layer.clearing = true;
  TEvent e;
  do {
    GetEvent(e);
  } while (e.What != EventNone);
  layer.clearing = false;
  EventSeen = false;
}

void SetKeyTables(const TKeyTableEntry* translation, int translation_count,
                  const TKeyTableEntry* commands, int command_count) {
  EventLayer& layer = Layer();
  // Copied before the old tables go, so a table read from GetCommandTable can be given
  // back in.
  auto new_translation = CopyTable(translation, translation_count);
  auto new_commands = CopyTable(commands, command_count);
  FreeTable(layer.translation);
  FreeTable(layer.commands);
  layer.translation = new_translation;
  layer.commands = new_commands;
}

void GetCommandTable(const TKeyTableEntry*& table, int& count) {
  table = Layer().commands.entries;
  count = Layer().commands.count;
}

void ReleaseKeyTables() {
  FreeTable(Layer().translation);
  FreeTable(Layer().commands);
}

bool KeyPressed() {
  machine::PumpInput();
  return Layer().keyboard.Count() > 0;
}

char ReadKey() {
  EventLayer& layer = Layer();
  if (layer.read_key_scan_pending) {
    layer.read_key_scan_pending = false;
    return layer.read_key_scan;
  }
  machine::ListenToConsoleKeys();
  TEvent e;
  while (!KeyPressed()) {
    // Nothing more can come: DOS's end-of-file character stands for the key.
    if (machine::InputEnded()) return 0x1A;
    machine::HaltUntilInterrupt();
  }
  layer.keyboard.Take(e);
  // A key the command table turned into a command carries no key code any more: it
  // reads as 0, and no scan code is kept for a second call that would not wait.
  if (e.What != EventKey) return 0;
  const std::uint16_t key = e.Keyboard.Key;
  if ((key & 0xFF) == 0) {
    layer.read_key_scan_pending = true;
    layer.read_key_scan = static_cast<char>(key >> 8);
  }
  return static_cast<char>(key & 0xFF);
}

void MouseState(int& column, int& row, int& buttons) {
  machine::PumpInput();
  const mouse::State state = mouse::GetState();
  column = (state.x >> (MouseShift & 0xFF)) + 1;
  row = (state.y >> (MouseShift >> 8)) + 1;
  buttons = state.buttons;
}

void ShowMouse() {
  mouse::ShowPointer();
}
void HideMouse() {
  mouse::HidePointer();
}

void MouseOff() {
  HideMouse();
  MousePresent = false;
}

void SetMousePos(int column, int row) {
  mouse::SetPosition(static_cast<std::uint16_t>((column - 1) << (MouseShift & 0xFF)),
                     static_cast<std::uint16_t>((row - 1) << (MouseShift >> 8)));
}

void WaitMouseReleased() {
  // Host input is pumped only while a button is down: with none down there is no
  // release to wait for, and a key on its way (a script's next step) stays for whoever
  // reads input next instead of arriving here to be cleared away.
  while (mouse::GetState().buttons != 0 && !machine::InputEnded()) {
    machine::HaltUntilInterrupt();
    machine::PumpInput();
  }
}

ShortText WaitInputText(bool use_events) {
  machine::ListenToConsoleKeys();
  if (use_events) {
    ClearEvents();
    TEvent e;
    ShortText text;
    for (;;) {
      GetEvent(e);
      if (e.What == EventCommand) {
        text = e.Message.Command == CommandTimer ? "Timer" : "Command";
      } else if (e.What & EventMouseDown) {
        text = "Mouse";
      } else if (e.What == EventKey) {
        text = "Keypress";
      } else if (e.What == EventNone && machine::InputEnded()) {
        text = "";
      } else {
        continue;
      }
      break;
    }
    ClearEvents();
    return text;
  }
  WaitMouseReleased();
  for (;;) {
    RunIdleHook();
    int column = 0, row = 0, buttons = 0;
    MouseState(column, row, buttons);
    if (buttons != 0) {
      ShortText text("Mouse X");
      text.Append(IntStr(column).View());
      text.Append(", Y");
      text.Append(IntStr(row).View());
      text.Append(", B");
      text.Append(IntStr(buttons).View());
      return text;
    }
    if (KeyPressed()) {
      ShortText text;
      text.Append(ReadKey());
      return text;
    }
    if (machine::InputEnded()) return "";
  }
}

void SetupMouse() {
  if (MouseReset) {
    std::uint16_t buttons = 0;
    MousePresent = mouse::Reset(buttons) == 0xFFFF;
    ButtonCount = buttons == 0xFFFF ? 2 : buttons;
    if (MousePresent) {
      mouse::EventHandler handler = OnMouseChange;
      std::uint16_t mask = 0xFFFF;
      mouse::ExchangeHandler(handler, mask);
    }
  }
  if (MousePresent) mouse::ShowPointer();
  const std::uint8_t mode = static_cast<std::uint8_t>(VideoMode & 0xFF);
  switch (mode) {
    case 0x00:
    case 0x01:
    case 0x0D:
    case 0x13:
      MouseShift = 3 << 8 | 4;
      break;
    case 0x02:
    case 0x03:
    case 0x07:
    case 0x0E:
      MouseShift = 3 << 8 | 3;
      break;
    case 0x0F:
    case 0x10:
    case 0x11:
    case 0x12:
      MouseShift = 4 << 8 | 3;
      break;
    default:
      break;  // other modes keep the shifts they had
  }
  if (mode <= 0x03) mouse::SetTextPointer(0, 0x7FFF, 0x7F00);
  if (mode == 0x07) mouse::SetTextPointer(0, 0xFFFF, 0x1000);
}

void StartEvents() {
  StopEvents();
  machine::PowerOnInputDevices();
  EventLayer& layer = Layer();
  layer.started = true;
  layer.posted.Clear();
  layer.keyboard.Clear();
  layer.third.Clear();
  ReleaseKeyTables();
  BreakCount = PrintScreenCount = SysReqPresses = SysReqReleases = 0;
  BreakPassThrough = PrintScreenPassThrough = SysReqPassThrough = true;
  ExtendedKeyboard = (machine::PeekByte(0x40, kKeyboardStatusField) & kEnhancedKeyboardBit) != 0;
  MouseReset = true;
  DoubleClickTicks = 4;
  EventSeen = false;
  IdleHook = IdleRoutine;
  layer.press_ticks.fill(-(std::int64_t{1} << 40));
  SetPointerHooks({PointerInWindow, HideMouse, ShowMouse});
  InstallHooks();
  // The keyboard hook moves each key on into the queue at once, so the host holds keys
  // back while the queue is full rather than let the hook drop them.
  machine::SetKeyRoomCheck([] { return Layer().keyboard.Count() < TEventQueue::kSize; });
  AddExitStep(StopEvents);
}

}  // namespace velkore
