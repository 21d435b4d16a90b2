// The event queues: keys through the key tables, mouse changes, the break keys, the
// order GetEvent delivers in, delayed events and the input waits.
#include "events.h"

#include <gtest/gtest.h>

#include <csignal>
#include <thread>
#include <vector>

#include "command_table.h"
#include "host_input.h"
#include "keyboard_bios.h"
#include "mouse_driver.h"
#include "object.h"
#include "pc_memory.h"
#include "platform_state.h"
#include "screen_snapshot.h"
#include "text_screen.h"
#include "machine_fixture.h"

namespace {

using namespace velkore;
namespace keyboard = machine::keyboard;
using keyboard::KeyKind;
using keyboard::Keystroke;

using suite_test::EventsTest;

// Presses one keystroke into the BIOS keyboard buffer as if it were typed: the scan code is in the
// high byte and the character in the low one, so 0x1E61 is scan 1Eh with 'a', and 0x3B00 is F1
// with no character.
void Type(std::uint16_t code, std::uint16_t shift = 0, KeyKind kind = KeyKind::kNormal) {
  keyboard::Press(Keystroke{code, shift, kind});
}

// One GetEvent call, with nothing done in between; the tests expect EventNone once the queues are
// empty.
TEvent Next() {
  TEvent e;
  GetEvent(e);
  return e;
}

// Builds a key event for PutEvent, so it skips the BIOS buffer; the middle field is left 0, and
// the key table translation may fill in the raw key later.
TEvent KeyEvent(std::uint16_t key, std::uint16_t shift) {
  TEvent e;
  e.What = EventKey;
  e.Keyboard = {shift, 0, key};
  return e;
}

// --- Keys and the key tables ---------------------------------------------------------

struct KeyCase {
  const char* name;
  std::uint16_t code, shift;
  // When set, Caps Lock is toggled before the key is typed, so the key carries it in its shift
  // state.
  bool caps_lock;
  std::uint16_t what, value;  // the command, or the key
};

// Lets gtest print a case by its name in failures instead of as raw bytes.
void PrintTo(const KeyCase& c, std::ostream* os) {
  *os << c.name;
}

class TypedKey : public EventsTest, public testing::WithParamInterface<KeyCase> {};

TEST_P(TypedKey, ArrivesAsThisEvent) {
  const KeyCase& c = GetParam();
  // With Caps Lock on, the built-in Enter entry, which wants an exact shift state, no longer
  // matches, so Enter arrives as the key 0x000D.
  if (c.caps_lock) keyboard::ToggleCapsLock();
  Type(c.code, c.shift);
  const TEvent e = Next();
  EXPECT_EQ(e.What, c.what);
  // A command event is checked by its command and a key event by its key; the other field is not
  // looked at.
  EXPECT_EQ(c.what == EventCommand ? e.Message.Command : e.Keyboard.Key, c.value);
}

// Grey Left (0x4BE0) drops its E0h and matches as a command, while 0x8500 has no character and
// stays the key 8500h, its scan times 256.
INSTANTIATE_TEST_SUITE_P(
    BuiltInCommandTable, TypedKey,
    testing::Values(KeyCase{"EnterIsTheEnterCommand", 0x1C0D, 0, false, EventCommand, 0x0105},
                    KeyCase{"CapsLockSpoilsExactShiftEntries", 0x1C0D, 0, true, EventKey, 0x000D},
                    KeyCase{"GreyArrowLosesItsE0", 0x4BE0, 0, false, EventCommand, 0x0110},
                    KeyCase{"ShiftRightIsNext", 0x4DE0, 0x0002, false, EventCommand, 0x0115},
                    KeyCase{"F1IsHelp", 0x3B00, 0, false, EventCommand, 0x0007},
                    KeyCase{"LetterStaysAKey", 0x1E61, 0, false, EventKey, 0x0061},
                    KeyCase{"KeyWithoutCharacterIsScanTimes256", 0x8500, 0, false, EventKey,
                            0x8500}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(EventsTest, EnterWithCtrlHeldIsTheReturnCommand) {
  // Ctrl (0x0004) turns Enter into 0x0106, where plain Enter is 0x0105.
  PutEvent(KeyEvent(0x000D, 0x0004));
  const TEvent e = Next();
  EXPECT_EQ(e.What, EventCommand);
  EXPECT_EQ(e.Message.Command, 0x0106);
}

TEST_F(EventsTest, KeyTableModesTestTheShiftStateAsTheirModeSays) {
  // The fields are key, command, shift and mode; the mode says how the event's shift is compared
  // with the entry's.
  const TKeyTableEntry commands[] = {
      {'a', 0x0301, 0x0004, 2, {}},  // exactly Ctrl
      {'a', 0x0302, 0x0008, 1, {}},  // at least Alt
      {'a', 0x0303, 0x0000, 0, {}},  // anything else
  };
  // There is no translation table, so only these three command entries act on 'a'.
  SetKeyTables(nullptr, 0, commands, 3);
  const std::pair<std::uint16_t, std::uint16_t> cases[] = {
      {0x0004, 0x0301}, {0x0104, 0x0303}, {0x0208, 0x0302}, {0x0000, 0x0303}};
  // Ctrl with left Ctrl is not exactly Ctrl, and holds no Alt: the catch-all takes it.
  for (const auto& [shift, command] : cases) {
    // The expected results: 0x0208 holds the 0x0008 bit and so meets "at least Alt", giving
    // 0x0302; 0x0104 is not exactly 0x0004, so it falls to 0x0303.
    PutEvent(KeyEvent('a', shift));
    EXPECT_EQ(Next().Message.Command, command) << "shift " << shift;
  }
}

TEST_F(EventsTest, PutKeyIsTranslatedLikeATypedOne) {
  const TKeyTableEntry translation[] = {{'x', 'y', 0, 0, {}}, {'z', 'z', 0, 0, {}}};
  // Translation only: 'x' becomes 'y' and 'z' maps to itself, with no command table.
  SetKeyTables(translation, 2, nullptr, 0);
  PutEvent(KeyEvent('x', 0));
  // 0x2C7A is 'z' typed through the BIOS, read after the posted 'x'.
  Type(0x2C7A);
  const TEvent put = Next(), typed = Next();
  EXPECT_EQ(put.Keyboard.Key, 'y');
  EXPECT_EQ(put.Keyboard.RawKey, 'x');
  EXPECT_EQ(typed.Keyboard.Key, 'z');
  EXPECT_EQ(typed.Keyboard.RawKey, 0);  // a translation to itself leaves the key alone
}

TEST_F(EventsTest, SeventeenthUnreadKeyIsDropped) {
  // Seventeen letters starting at 'a'; the buffer gives back only the first sixteen, in order.
  for (int i = 0; i < 17; ++i) Type(static_cast<std::uint16_t>(0x1E61 + i));
  for (int i = 0; i < 16; ++i) {
    const TEvent e = Next();
    ASSERT_EQ(e.What, EventKey);
    EXPECT_EQ(e.Keyboard.Key, 0x61 + i);
  }
  EXPECT_EQ(Next().What, EventNone);
}

TEST_F(EventsTest, ShiftHasTheTogglesCleared) {
  machine::PokeByte(0x40, 0x17, 0xB0);  // Insert, Num Lock and Scroll Lock on
  Type(0x1E61, 0x0002);
  // Only Left Shift (0x0002) survives; the toggle bits set above are not part of the event's
  // shift.
  EXPECT_EQ(Next().Keyboard.Shift, 0x0002);
}

TEST_F(EventsTest, ReadKeyGivesZeroThenTheScanCode) {
  // With no tables, keys reach ReadKey untranslated.
  SetKeyTables(nullptr, 0, nullptr, 0);
  Type(0x3B00);
  Type(0x1E61);
  // An extended key comes as two reads: 0 first, then its scan code 3Bh.
  EXPECT_EQ(ReadKey(), 0);
  EXPECT_EQ(ReadKey(), 0x3B);
  EXPECT_EQ(ReadKey(), 'a');
  EXPECT_FALSE(KeyPressed());
  EXPECT_EQ(ReadKey(), 0x1A);  // no input can come any more
}

TEST_F(EventsTest, ReadKeyOfAKeyTurnedCommandKeepsNoScanCode) {
  InstallBuiltInKeyTables();
  Type(0x1C0D);  // Enter, which the built-in table makes a command
  Type(0x1E61);
  // Enter became a command, so only the 0 is returned; no scan code is saved for a second read.
  EXPECT_EQ(ReadKey(), 0);
  EXPECT_EQ(ReadKey(), 'a') << "the next call waits for the next key";
}

// --- Break, print screen, system request and the delivery order -------------------

TEST_F(EventsTest, ThreeBreaksBeforeAGetEventAreOneEventWithCountThree) {
  // With pass-through off, a break becomes an event instead of a signal; Ctrl-C counts as a break
  // too, so the two breaks and the Ctrl-C add up to 3.
  BreakPassThrough = false;
  Type(0, 0x0104, KeyKind::kCtrlBreak);
  Type(0x2E03, 0x0104, KeyKind::kCtrlC);
  Type(0, 0x0104, KeyKind::kCtrlBreak);
  const TEvent e = Next();
  EXPECT_EQ(e.What, EventSystem);
  EXPECT_EQ(e.System.Code, SystemBreak);
  EXPECT_EQ(e.System.Data(), 3u);
  // Delivering the break event resets the count.
  EXPECT_EQ(BreakCount, 0);
}

TEST_F(EventsTest, ClearEventsDropsAPendingBreakCount) {
  BreakPassThrough = false;
  Type(0, 0x0104, KeyKind::kCtrlBreak);
  // Clears the pending count as well, so there is nothing to deliver and EventSeen stays false.
  ClearEvents();
  EXPECT_EQ(Next().What, EventNone);
  EXPECT_FALSE(EventSeen);
}

TEST_F(EventsTest, CountsComeFirstThenPostedThenKeyboard) {
  // Both are kept as counted events instead of passed on.
  SysReqPassThrough = PrintScreenPassThrough = false;
  Type(0x1E61);
  PutCommand(0x0300, nullptr);
  Type(0x3700, 0, KeyKind::kPrintScreen);
  Type(0x3700, 0, KeyKind::kPrintScreen);
  Type(0, 0, KeyKind::kSysReqPress);
  Type(0, 0, KeyKind::kSysReqRelease);
  // Collects the system code and its count for system events, and the event kind for the others.
  std::vector<std::pair<std::uint16_t, std::uint32_t>> got;
  for (TEvent e = Next(); e.What != EventNone; e = Next()) {
    got.emplace_back(e.What == EventSystem ? e.System.Code : e.What,
                     e.What == EventSystem ? e.System.Data() : 0);
  }
  // The key was typed first but comes last: counts come first (Sys Req press, release, then Print
  // Screen counted twice), then the posted command, then the keyboard.
  const std::vector<std::pair<std::uint16_t, std::uint32_t>> expected = {{SystemRequestPressed, 1},
                                                                         {SystemRequestReleased, 1},
                                                                         {SystemPrintScreen, 2},
                                                                         {EventCommand, 0},
                                                                         {EventKey, 0}};
  EXPECT_EQ(got, expected);
  EXPECT_TRUE(EventSeen);
}

TEST_F(EventsTest, CtrlCPassedThroughEndsTheProgramAsTheInterruptSignal) {
  // EXPECT_EXIT runs this in a child process; with Ctrl-C passed through as the fixture leaves it,
  // the child dies by SIGINT.
  EXPECT_EXIT(Type(0x2E03, 0x0104, KeyKind::kCtrlC), testing::KilledBySignal(SIGINT), "");
}

TEST_F(EventsTest, CommandInfoTravelsAsA32BitReference) {
  int target = 0;
  // The pointer goes into the event as a 32-bit number, and FromEventReference turns it back into
  // the pointer.
  PutCommand(0x0400, &target);
  const TEvent e = Next();
  EXPECT_EQ(FromEventReference(e.Message.Info()), &target);
  EXPECT_EQ(ToEventReference(&target), e.Message.Info());
  // A null pointer is the number 0.
  EXPECT_EQ(ToEventReference(nullptr), 0u);
}

TEST_F(EventsTest, ReferenceOfAnObjectThatIsDoneReachesNothing) {
  // After delete, both the queued reference and the saved number must resolve to null, even if the
  // heap reuses the block for the next object.
  auto* first = new TObject("FIRST");
  const std::uint32_t stale = ToEventReference(first);
  PutCommand(0x0400, first);
  delete first;
  // The heap hands the same block out again as a rule: the number must not follow it.
  auto* second = new TObject("SECOND");
  EXPECT_EQ(FromEventReference(Next().Message.Info()), nullptr);
  EXPECT_EQ(FromEventReference(stale), nullptr);
  EXPECT_NE(ToEventReference(second), stale);
  const std::uint32_t current = ToEventReference(second);
  EXPECT_EQ(FromEventReference(current), second);
  // Done alone is enough to make the reference stale, before the memory is freed.
  second->Done();  // as an owner ends an embedded object before its memory goes
  EXPECT_EQ(FromEventReference(current), nullptr);
  delete second;
}

TEST_F(EventsTest, EmptyEventCarriesCommandOne) {
  const TEvent e = Next();
  EXPECT_EQ(e.What, EventNone);
  // An empty event still carries CommandEmpty and info 0.
  EXPECT_EQ(e.Message.Command, CommandEmpty);
  EXPECT_EQ(e.Message.Info(), 0u);
}

TEST_F(EventsTest, FullPostedQueueRefusesTheEvent) {
  // The posted queue holds 16 events; the 17th is refused, and the 16 come out in posting order.
  for (int i = 0; i < 16; ++i) EXPECT_TRUE(PutSystemEvent(20, static_cast<std::uint32_t>(i)));
  EXPECT_FALSE(PutSystemEvent(20, 16));
  for (std::uint32_t i = 0; i < 16; ++i) EXPECT_EQ(Next().System.Data(), i);
}

TEST_F(EventsTest, PlatformStateCarriesTheInputSwitches) {
  PlatformState state;
  // The saved state is restored after the changes; the values it brings back show the defaults:
  // all switches on except TabEndsEdit, a shift of 0x0303 and 4 double-click ticks.
  SavePlatformState(state);
  BreakPassThrough = PrintScreenPassThrough = SysReqPassThrough = false;
  MouseReset = ExtendedKeyboard = MousePresent = false;
  TabEndsEdit = true;
  MouseShift = 0x0404;
  DoubleClickTicks = 9;
  RestorePlatformState(state);
  EXPECT_TRUE(BreakPassThrough && PrintScreenPassThrough && SysReqPassThrough);
  EXPECT_TRUE(MouseReset && ExtendedKeyboard && MousePresent);
  EXPECT_FALSE(TabEndsEdit);
  EXPECT_EQ(MouseShift, 0x0303);
  EXPECT_EQ(DoubleClickTicks, 4);
}

// --- Mouse -----------------------------------------------------------------------

TEST_F(EventsTest, MouseChangesBecomeEventsInCells) {
  // The arguments are column, row and buttons; each change is queued as one event.
  machine::mouse::ReportCell(10, 5, 0);
  // The cell changed and a button went down in the same report, so the event has both the move and
  // the down bits.
  machine::mouse::ReportCell(12, 6, 1);  // pressed while moving: both bits
  machine::mouse::ReportCell(12, 6, 0);
  const TEvent moved = Next(), pressed = Next(), released = Next();
  EXPECT_EQ(moved.What, EventMouseMove);
  EXPECT_EQ(moved.Mouse.Column, 10);
  EXPECT_EQ(moved.Mouse.Row, 5);
  EXPECT_EQ(pressed.What, EventMouseMove | EventMouseDown);
  EXPECT_EQ(pressed.Mouse.Buttons, 1);
  EXPECT_EQ(pressed.Mouse.Column, 12);
  EXPECT_EQ(released.What, EventMouseUp);
  // The polled state matches the last report, after the release.
  int column = 0, row = 0, buttons = -1;
  MouseState(column, row, buttons);
  EXPECT_EQ(column, 12);
  EXPECT_EQ(row, 6);
  EXPECT_EQ(buttons, 0);
}

TEST_F(EventsTest, SecondPressSoonAfterTheFirstIsADoubleClickOfThatButtonOnly) {
  // The Next calls in between take the release events. The second left press is a double click;
  // the right button's first press is not, even though it follows soon after.
  machine::mouse::ReportCell(1, 1, 1);
  machine::mouse::ReportCell(1, 1, 0);
  machine::mouse::ReportCell(1, 1, 1);
  machine::mouse::ReportCell(1, 1, 0);
  machine::mouse::ReportCell(1, 1, 2);  // the right button's first press
  EXPECT_EQ(Next().Mouse.Double, 0);
  Next();
  EXPECT_EQ(Next().Mouse.Double, 1);
  Next();
  EXPECT_EQ(Next().Mouse.Double, 0);
}

TEST_F(EventsTest, PressesFiveTicksApartAreNoDoubleClick) {
  machine::mouse::ReportCell(1, 1, 1);
  machine::mouse::ReportCell(1, 1, 0);
  // Waits 330 ms, six 55 ms ticks, which is more than the default window of 4 ticks.
  std::this_thread::sleep_for(std::chrono::milliseconds(6 * 55));
  machine::mouse::ReportCell(1, 1, 1);
  Next();
  Next();
  EXPECT_EQ(Next().Mouse.Double, 0);
}

TEST_F(EventsTest, SetMousePosPutsThePointerOnTheCellsTopLeftPixel) {
  // Cells are one-based: column 41 gives (41-1)*8 = 320 and row 13 gives (13-1)*8 = 96.
  SetMousePos(41, 13);
  const machine::mouse::State state = machine::mouse::GetState();
  EXPECT_EQ(state.x, 320);
  EXPECT_EQ(state.y, 96);
}

struct ModeCase {
  std::uint16_t mode;
  std::uint16_t shift;
  // In every mode, the report comes back as the same cell, whatever the shift.
  int column, row;  // where a report of the cell 21,7 comes back
};

TEST_F(EventsTest, ShiftsFollowTheVideoModeSoCellsComeBackAsReported) {
  const ModeCase cases[] = {
      {0x03, 0x0303, 21, 7}, {0x01, 0x0304, 21, 7}, {0x07, 0x0303, 21, 7}, {0x13, 0x0304, 21, 7}};
  for (const ModeCase& c : cases) {
    SetVideoMode(c.mode);  // reads the video state, which sets the mouse up
    EXPECT_EQ(MouseShift, c.shift) << "mode " << c.mode;
    machine::mouse::ReportCell(21, 7, 0);
    int column = 0, row = 0, buttons = 0;
    MouseState(column, row, buttons);
    EXPECT_EQ(column, c.column) << "mode " << c.mode;
    EXPECT_EQ(row, c.row) << "mode " << c.mode;
  }
  // Puts the standard text mode back for the tests that follow.
  SetVideoMode(0x03);
}

TEST_F(EventsTest, ShownPointerInvertsTheCellInThePictureOnly) {
  // Row 1, column 4 counted from zero is cell 5,2, which is where the pointer is placed next.
  machine::PokeWord(machine::kColorTextSegment, (1 * 80 + 4) * 2, 0x9E41);  // blinking 'A'
  machine::mouse::ReportCell(5, 2, 0);
  // The screen mask drops the blink bit, the pointer mask turns the colours round.
  EXPECT_EQ(machine::TakeSnapshot().cells[1 * 80 + 4], 0x6141);
  // Video memory itself keeps the blink and the original colours.
  EXPECT_EQ(machine::PeekWord(machine::kColorTextSegment, (1 * 80 + 4) * 2), 0x9E41);
  HideMouse();
  EXPECT_EQ(machine::TakeSnapshot().cells[1 * 80 + 4], 0x9E41);
  // Shows the pointer again, so it is left as it was found.
  ShowMouse();
}

// --- Delayed events ----------------------------------------------------------------

std::vector<std::uint32_t> DeliveredData(int ticks) {
  // Polls Next without pause for ticks*55 ms and keeps the data of each system event, in the order
  // it arrived.
  std::vector<std::uint32_t> data;
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(55 * ticks);
  while (std::chrono::steady_clock::now() < end) {
    const TEvent e = Next();
    if (e.What == EventSystem) data.push_back(e.System.Data());
  }
  return data;
}

TEST_F(EventsTest, DelayedEventsComeByDueTimeAndEqualDelaysInPostingOrder) {
  // Delayed events need the scheduler; each test starts it itself.
  StartEventScheduler();
  PostDelayedSystem(20, 1, 120);
  PostDelayedSystem(20, 2, 0);
  PostDelayedSystem(20, 3, 120);
  PostDelayedSystem(20, 4, 0);
  // The zero delays come first, and within each delay the posting order holds; the 120 delay still
  // arrives inside the 220 ms window.
  EXPECT_EQ(DeliveredData(4), (std::vector<std::uint32_t>{2, 4, 1, 3}));
}

TEST_F(EventsTest, ZeroDelayComesAtTheNextIdleCall) {
  StartEventScheduler();
  PostDelayedSystem(20, 7, 0);
  EXPECT_EQ(Next().What, EventNone);  // the idle step puts it in the posted queue
  EXPECT_EQ(Next().System.Data(), 7u);
}

// --- Waiting for input ---------------------------------------------------------------

struct WaitCase {
  const char* name;
  const char* script;
  bool use_events;
  const char* text;
};

void PrintTo(const WaitCase& c, std::ostream* os) {
  *os << c.name;
}

class WaitInput : public EventsTest, public testing::WithParamInterface<WaitCase> {};

TEST_P(WaitInput, NamesWhatCame) {
  // The script feeds the input: plain characters are keys, and "mouse:" gives a column, a row and
  // buttons.
  machine::UseInputScript(GetParam().script);
  EXPECT_EQ(WaitInputText(GetParam().use_events).View(), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, WaitInput,
    testing::Values(WaitCase{"KeyGivesItsCharacter", "x", false, "x"},
                    WaitCase{"PressGivesCellAndButtons", "mouse:7,3,2", false, "Mouse X7, Y3, B2"},
                    WaitCase{"EndOfInputGivesNothing", "", false, ""},
                    WaitCase{"EventKey", "a", true, "Keypress"},
                    WaitCase{"EventCommand", "Enter", true, "Command"},
                    WaitCase{"EventMouse", "mouse:2,2 click:2,2", true, "Mouse"},
                    WaitCase{"EventEndOfInput", "", true, ""}),
    [](const auto& info) { return std::string(info.param.name); });

// A button already down when the wait begins is no answer: it must go up first. (A
// scripted press still to come would be a new press, so this one is taken in before.)
TEST_F(EventsTest, WaitInputTextWaitsForAHeldButtonToGoUp) {
  // The first script leaves button 1 down before the wait.
  machine::UseInputScript("mouse:1,1,1");
  int column = 0, row = 0, buttons = 0;
  MouseState(column, row, buttons);
  ASSERT_EQ(buttons, 1);
  // The release comes first, so the wait answers with the 'q' that follows.
  machine::UseInputScript("mouse:1,1,0 q");
  EXPECT_EQ(WaitInputText(false).View(), "q");
}

}  // namespace

namespace {

// A paste into the terminal or the window brings more keys at once than the BIOS
// buffer's 15: the rest wait on the host and come in order as the program takes keys.
TEST_F(EventsTest, KeysBeyondTheBiosBufferWaitAndComeInOrder) {
  std::string pasted;
  std::vector<machine::HostInput> paste;
  for (int i = 0; i < 40; ++i) {
    // Forty letters, 'a' to 'z' and then 'a' again, all sent with scan 1Eh and the letter as the
    // character.
    const char c = static_cast<char>('a' + i % 26);
    pasted += c;
    paste.push_back(machine::HostInput::Key(Keystroke{static_cast<std::uint16_t>(0x1E00 | c)}));
  }
  bool given = false;
  machine::StopInputScript();  // the keys come from the front-end
  // The source hands over the whole paste on its first call, then nothing; returning true keeps it
  // in use.
  machine::SetFrontEndInputSource([&](std::vector<machine::HostInput>& inputs) {
    if (!given) inputs = paste;
    given = true;
    return true;
  });
  std::string typed;
  // Up to 100 rounds, each one draining keys until a non-key event, so the keys held on the host
  // get their turns to refill the BIOS buffer.
  for (int looks = 0; looks < 100 && typed.size() < pasted.size(); ++looks) {
    for (TEvent e = Next(); e.What == EventKey; e = Next()) {
      typed += static_cast<char>(e.Keyboard.Key);
    }
  }
  // Removes the source so later tests do not read from it.
  machine::SetFrontEndInputSource({});
  EXPECT_EQ(typed, pasted);
}

}  // namespace
