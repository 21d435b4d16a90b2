// The control tree: routing of events and who consumes them, hot keys and clicks,
// anchors and docking as the screen changes size, the screen kept under a shown
// control, colours, keystroke texts and the theme's keys.
#include "control.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "application.h"
#include "event_reference.h"
#include "machine_fixture.h"
#include "text_screen.h"

namespace {

using namespace velkore;

// A control that notes each event it is handed, fills its area with its letter, and
// consumes what it is told to.
class TProbe : public TControl {
 public:
  // Auto-dispose is turned off because the fixture's probes are members rather than heap objects;
  // probes made with new switch it back on before their owner frees them.
  TProbe(TControl* owner, const ShortText& name, std::string& log)
      : TControl(owner, name), log_(log) {
    SetAutoDispose(false);
  }
  // Tearing down in the derived destructor means any virtual call made by TearDown still reaches
  // this class's overrides, and the log reference is still valid.
  ~TProbe() override { TearDown(); }
  // The name and a space are logged before anything else, so the routing order reads like "1 A B R
  // ". When consume is set, the event is cleared before the base handler sees it.
  void HandleEvent(TEvent& e) override {
    log_ += GetName().View();
    log_ += ' ';
    if (consume) ClearEvent(e);
    TControl::HandleEvent(e);
  }
  // Every trigger is counted before the base behaviour runs, so tests can see hot keys, trigger
  // commands and clicks as a plain number.
  void Trigger() override {
    ++triggers;
    TControl::Trigger();
  }
  // Every row of the window is filled with the first letter of the name. The screen then shows
  // which control painted each cell: 'R', 'A', '1' or 'B'.
  void Draw() override {
    for (int row = 1; row <= WindowHeight(); ++row) {
      GotoXY(1, row);
      WriteText(CharStr(GetName().At(1), WindowWidth()));
    }
  }
  // When true, HandleEvent clears each event it is handed, which ends the routing at this probe.
  bool consume = false;
  int triggers = 0;

 private:
  // All probes in a test share this string, so it records the order across the whole tree. The
  // string must outlive every probe that writes to it.
  std::string& log_;
};

// Takes plain ints and narrows them to the int16 fields, in the order x, y, width, height, counted
// in 1-based cells.
TRect Rect(int x, int y, int w, int h) {
  return TRect{static_cast<std::int16_t>(x), static_cast<std::int16_t>(y),
               static_cast<std::int16_t>(w), static_cast<std::int16_t>(h)};
}

// Copies the whole screen page, characters and attributes alike, so two snapshots differ on any
// change at all.
std::string ScreenCells() {
  return std::string(reinterpret_cast<const char*>(ScreenPage),
                     static_cast<std::size_t>(ScreenBytes()));
}

// Each cell is two bytes, the character and then its attribute. For 1-based (x, y) the character
// sits at ((y-1)*columns + (x-1))*2; on 80 columns, (4,4) is byte (3*80+3)*2 = 486.
char CharAt(int x, int y) {
  return static_cast<char>(ScreenPage[((y - 1) * ScreenColumns() + (x - 1)) * 2]);
}

// The shift state goes in the first field and the key code in the last; the middle field stays 0.
TEvent KeyEvent(std::uint16_t key, std::uint16_t shift) {
  TEvent e;
  e.What = EventKey;
  e.Keyboard = TKeyEventData{shift, 0, key};
  return e;
}

// Button fields stay 0 and the coordinates are narrowed to bytes, so only positions up to 255 can
// be expressed.
TEvent MouseEvent(std::uint16_t what, int x, int y) {
  TEvent e;
  e.What = what;
  e.Mouse = TMouseEventData{0, 0, static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y), 0};
  return e;
}

// Builds a command with nothing in its info, which the routing treats as having no sender.
TEvent CommandEvent(std::uint16_t command) {
  TEvent e;
  e.What = EventCommand;
  e.Message = TCommandEventData{command, 0, 0};
  return e;
}

// The queue's commands, taken out.
std::vector<std::uint16_t> QueuedCommands() {
  std::vector<std::uint16_t> commands;
  // Drains the queue until GetEvent reports EventNone and keeps only command codes, so a later
  // call starts from an empty queue.
  for (;;) {
    TEvent e;
    GetEvent(e);
    if (e.What == EventNone) return commands;
    if (e.What == EventCommand) commands.push_back(e.Message.Command);
  }
}

// A tree of root R with children A (holding A1) and B, all shown.
class ControlTreeTest : public suite_test::EventsTest {
 protected:
  // Design bounds are relative to the parent. Root is at (1,1), a is at (2,2) in it and a1 at
  // (2,2) in a, so a1 covers screen cells 3..7 by 3..5, a covers 2..21 by 2..11 and b covers
  // 40..59 by 2..11.
  void SetUp() override {
    EventsTest::SetUp();
    root.SetDesignBounds(Rect(1, 1, 80, 25));
    a.SetDesignBounds(Rect(2, 2, 20, 10));
    a1.SetDesignBounds(Rect(2, 2, 5, 3));
    b.SetDesignBounds(Rect(40, 2, 20, 10));
    root.Show();
  }
  void TearDown() override {
    // Root is ended before the update buffer is released and the base fixture is torn down. The
    // member probes themselves are destroyed only after this.
    root.Done();
    ReleaseUpdateBuffer();
    EventsTest::TearDown();
  }
  // The log is declared first, so it is built before the probes that hold a reference to it and
  // destroyed after them.
  std::string log;
  TProbe root{nullptr, "R", log};
  // Declaration order also fixes sibling order: a joins root before b, so a and its child are
  // routed ahead of b.
  TProbe a{&root, "A", log};
  TProbe a1{&a, "1", log};
  TProbe b{&root, "B", log};
};

// Routing goes depth first, with children before their parent and earlier siblings first. A null
// result means no control consumed the event.
TEST_F(ControlTreeTest, ChildrenSeeAnEventBeforeTheirParentEarliestFirst) {
  TEvent e = KeyEvent('x', 0);
  EXPECT_EQ(root.DispatchEvent(e), nullptr);
  EXPECT_EQ(log, "1 A B R ");
}

TEST_F(ControlTreeTest, TheFirstControlThatClearsTheEventEndsTheRouting) {
  struct Case {
    TProbe* consumer;
    std::string log;
  };
  // In each case one probe consumes the event. DispatchEvent returns that probe, the event is left
  // empty, and the log stops right after its name.
  for (const Case& c :
       {Case{&a1, "1 "}, Case{&a, "1 A "}, Case{&b, "1 A B "}, Case{&root, "1 A B R "}}) {
    log.clear();
    c.consumer->consume = true;
    TEvent e = KeyEvent('x', 0);
    EXPECT_EQ(root.DispatchEvent(e), c.consumer) << c.log;
    EXPECT_EQ(e.What, EventNone);
    EXPECT_EQ(log, c.log);
    // Resetting consume keeps each case independent of the one before it.
    c.consumer->consume = false;
  }
}

// With a hidden, neither a nor its child a1 logs anything; only b and root see the event.
TEST_F(ControlTreeTest, HiddenControlsAndTheirChildrenAreSkipped) {
  a.Visible = false;
  a.Hide();
  TEvent e = KeyEvent('x', 0);
  root.DispatchEvent(e);
  EXPECT_EQ(log, "B R ");
}

// A command goes to the focused control b before the tree order is used. Because b consumes it, no
// other probe logs.
TEST_F(ControlTreeTest, TheFocusedControlTakesCommandsFirst) {
  TApplication application(nullptr, "APP");
  application.SetFocused(&b);
  b.consume = true;
  TEvent e = CommandEvent(0x0105);
  EXPECT_EQ(root.DispatchEvent(e), &b);
  EXPECT_EQ(log, "B ");
  application.SetFocused(nullptr);
}

// A command with no sender starts at the focused a1 and moves outward to its parent a, which
// consumes it before b is reached.
TEST_F(ControlTreeTest, ACommandWithoutSenderGoesFromTheFocusedControlOutwards) {
  TApplication application(nullptr, "APP");
  application.SetFocused(&a1);
  a.consume = true;
  b.consume = true;
  TEvent e = CommandEvent(0x0113);
  EXPECT_EQ(root.DispatchEvent(e), &a);
  EXPECT_EQ(log, "1 A ");
  // One a control sent is no key: it keeps the tree's order after the focused control.
  log.clear();
  a.consume = false;
  // With root named as sender, a1 sees the command once as the focused control and again in tree
  // order, hence "1 1 ". Since a no longer consumes, b is the first to clear it.
  TEvent sent = CommandEvent(0x0113);
  sent.Message.SetInfo(ToEventReference(&root));
  EXPECT_EQ(root.DispatchEvent(sent), &b);
  EXPECT_EQ(log.substr(0, 4), "1 1 ");
  application.SetFocused(nullptr);
}

TEST_F(ControlTreeTest, HotKeysMatchByTheirMode) {
  struct Case {
    std::uint16_t mode, mask, shift;
    bool fires;
  };
  // AnyShift ignores the shift state. SomeShift fires when the shift shares a bit with the mask:
  // 0x0104 meets 0x0004 and 0x0100 but not 0x0008. AllShift needs every bit of the mask, so 0x0008
  // fails against 0x0208 while 0x020C still contains it.
  const Case cases[] = {
      {kHotKeyAnyShift, 0x0000, 0x0008, true},  {kHotKeySomeShift, 0x0104, 0x0004, true},
      {kHotKeySomeShift, 0x0104, 0x0100, true}, {kHotKeySomeShift, 0x0104, 0x0008, false},
      {kHotKeyAllShift, 0x0208, 0x0008, false}, {kHotKeyAllShift, 0x0208, 0x0208, true},
      {kHotKeyAllShift, 0x0208, 0x020C, true},
  };
  for (const Case& c : cases) {
    // The hot key is set again for each case, replacing the previous mask and mode.
    a1.SetHotKey('g', c.mask, c.mode);
    a1.triggers = 0;
    TEvent e = KeyEvent('g', c.shift);
    root.DispatchEvent(e);
    EXPECT_EQ(a1.triggers, c.fires ? 1 : 0) << c.mode << " " << c.mask << " " << c.shift;
  }
}

TEST_F(ControlTreeTest, DisabledOrHiddenControlsIgnoreHotKeysAndTriggerCommands) {
  a1.SetHotKey('g', 0, kHotKeyAnyShift);
  a1.SetTriggerCommand(0x0119);
  a1.Enabled = false;
  // A disabled control must ignore both the hot key and its trigger command. Once enabled, each
  // fires once, for a total of 2.
  TEvent key = KeyEvent('g', 0), command = CommandEvent(0x0119);
  root.DispatchEvent(key);
  root.DispatchEvent(command);
  EXPECT_EQ(a1.triggers, 0);
  a1.Enabled = true;
  // Both events are rebuilt before the second round, since dispatching can clear the first ones.
  key = KeyEvent('g', 0);
  command = CommandEvent(0x0119);
  root.DispatchEvent(key);
  root.DispatchEvent(command);
  EXPECT_EQ(a1.triggers, 2);
}

TEST_F(ControlTreeTest, AClickIsAPressAndAReleaseOverTheSameControl) {
  a1.SetCommand(0x0400);
  // a1 lies at screen cells 3..7, 3..5.
  for (TEvent e : {MouseEvent(EventMouseMove, 4, 4), MouseEvent(EventMouseDown, 4, 4),
                   MouseEvent(EventMouseUp, 4, 4)})
    root.DispatchEvent(e);
  EXPECT_EQ(a1.triggers, 1);
  EXPECT_EQ(QueuedCommands(), std::vector<std::uint16_t>{0x0400});

  // Pressing over a1 but releasing at (30,20), which lies over root only, triggers nothing and
  // posts nothing.
  for (TEvent e : {MouseEvent(EventMouseMove, 4, 4), MouseEvent(EventMouseDown, 4, 4),
                   MouseEvent(EventMouseMove, 30, 20), MouseEvent(EventMouseUp, 30, 20)})
    root.DispatchEvent(e);
  EXPECT_EQ(a1.triggers, 1);
  EXPECT_TRUE(QueuedCommands().empty());
}

TEST_F(ControlTreeTest, ActivatePostsTheCommandOrElseTheClassCommand) {
  struct Case {
    std::uint16_t command, class_command;
    std::vector<std::uint16_t> queued;
  };
  // Command wins when it is non-zero, ClassCommand is the fallback, and with both zero nothing is
  // queued.
  const Case cases[] = {{0x0400, 0x0500, {0x0400}}, {0, 0x0500, {0x0500}}, {0, 0, {}}};
  for (const Case& c : cases) {
    a1.Command = c.command;
    a1.ClassCommand = c.class_command;
    a1.Activate();
    EXPECT_EQ(QueuedCommands(), c.queued);
  }
}

TEST_F(ControlTreeTest, TheInnermostControlUnderThePointerIsFocused) {
  TApplication application(nullptr, "APP");
  // (4,4) lies in a1; (15,8) lies in a but outside a1; (70,20) lies outside both a (2..21) and b
  // (40..59), so only root contains it.
  TEvent e = MouseEvent(EventMouseMove, 4, 4);
  root.DispatchEvent(e);
  EXPECT_EQ(application.GetFocused(), &a1);
  e = MouseEvent(EventMouseMove, 15, 8);
  root.DispatchEvent(e);
  EXPECT_EQ(application.GetFocused(), &a);
  e = MouseEvent(EventMouseMove, 70, 20);
  root.DispatchEvent(e);
  EXPECT_EQ(application.GetFocused(), &root);
  // Focus is cleared before the local application goes out of scope, since it points at a fixture
  // member.
  application.SetFocused(nullptr);
}

TEST_F(ControlTreeTest, AFocusedControlThatIsDestroyedLeavesNoFocusBehind) {
  TApplication application(nullptr, "APP");
  TControl* passing = new TProbe(&b, "P", log);
  passing->SetAutoDispose(true);
  passing->SetDesignBounds(Rect(1, 1, 3, 1));
  application.SetFocused(passing);
  // FreeChild must set the caller's pointer to null and drop the focus. The next command then
  // routes in plain tree order, and the freed P never appears in the log.
  application.FreeChild(passing);
  EXPECT_EQ(passing, nullptr);
  EXPECT_EQ(application.GetFocused(), nullptr);
  TEvent e = CommandEvent(0x0105);
  root.DispatchEvent(e);
  EXPECT_EQ(log, "1 A B R ");
}

TEST_F(ControlTreeTest, HidingLeavesNoTraceOfTheControlOrItsChildren) {
  // The background is drawn with attribute 0x1E while root is hidden. Showing the tree changes it,
  // and hiding everything must bring back exactly those cells.
  root.Hide();
  TextAttr = 0x1E;
  ClrScr();
  GotoXY(5, 5);
  WriteText("under the control");
  const std::string before = ScreenCells();
  root.Show();
  EXPECT_EQ(CharAt(4, 4), '1');
  EXPECT_EQ(CharAt(41, 3), 'B');
  EXPECT_NE(ScreenCells(), before);
  a.Hide();
  // Once a is hidden, root's own 'R' shows where a1 used to be.
  EXPECT_EQ(CharAt(4, 4), 'R');
  root.Hide();
  EXPECT_EQ(ScreenCells(), before);
}

TEST_F(ControlTreeTest, MovingAShownControlRestoresWhatItCovered) {
  // MoveTo places a at screen (30,12), which puts a1 at 31..35 by 13..15. (32,14) therefore shows
  // '1', and the old spot shows root again.
  a.MoveTo(30, 12);
  EXPECT_EQ(CharAt(4, 4), 'R');
  EXPECT_EQ(CharAt(30, 12), 'A');
  EXPECT_EQ(CharAt(32, 14), '1');
}

TEST_F(ControlTreeTest, TheScreenChangesOnlyAtTheOutermostEndUpdate) {
  const std::string before = ScreenCells();
  // Changes made between BeginUpdate and EndUpdate leave the screen untouched. The outermost
  // EndUpdate paints them and brings the depth back to 0.
  root.BeginUpdate();
  a.Hide();
  b.MoveTo(1, 15);
  EXPECT_EQ(ScreenCells(), before);
  root.EndUpdate();
  EXPECT_NE(ScreenCells(), before);
  EXPECT_EQ(UpdateDepth(), 0);
}

TEST_F(ControlTreeTest, ADisabledControlPaintsInTheDisabledColour) {
  a1.SetColor(0x1F);
  a1.SetEnabled(false);
  // SetColor(0x1F) gives 0x17 as the disabled colour. The attribute of a1's top-left cell (3,3) is
  // byte ((3-1)*80 + 2)*2 + 1 = 325.
  EXPECT_EQ(ScreenPage[((3 - 1) * 80 + 2) * 2 + 1], 0x17);
}

// Anchors and docking as the application follows the screen's rows.
class AnchorTest : public suite_test::EventsTest {
 protected:
  // Only the update buffer and the base fixture need releasing here, since each test builds and
  // ends its own controls.
  void TearDown() override {
    ReleaseUpdateBuffer();
    EventsTest::TearDown();
  }
};

TEST_F(AnchorTest, ControlsFollowTheEdgesTheyAreAnchoredToAt25_43And50Rows) {
  std::string log;
  TApplication application(nullptr, "APP");
  struct Child {
    const char* name;
    std::uint16_t anchors;
    TRect design;
    // Bounds after the screen grows from 25 rows by `rows - 25`, widths unchanged.
    TRect (*expected)(int extra_rows);
  };
  // DOCKBOTTOM keeps its X and width but moves down with the extra rows, so its bottom stays on
  // the last row.
  const Child children[] = {
      {"FILL", kDockFill, Rect(3, 3, 3, 3), [](int extra) { return Rect(1, 1, 80, 25 + extra); }},
      {"TOPLEFT", kAnchorLeft | kAnchorTop, Rect(5, 5, 10, 3),
       [](int) { return Rect(5, 5, 10, 3); }},
      {"BOTTOM", kAnchorLeft | kAnchorBottom, Rect(5, 20, 10, 3),
       [](int extra) { return Rect(5, 20 + extra, 10, 3); }},
      {"TALL", kAnchorTop | kAnchorBottom, Rect(30, 2, 10, 20),
       [](int extra) { return Rect(30, 2, 10, 20 + extra); }},
      {"STATUS", kDockLeft | kDockRight | kDockBottom, Rect(1, 1, 10, 1),
       [](int extra) { return Rect(1, 25 + extra, 80, 1); }},
      {"DOCKBOTTOM", kAnchorTop | kDockBottom, Rect(50, 1, 10, 2),
       [](int extra) { return Rect(50, 24 + extra, 10, 2); }},
  };
  // The application disposes of these probes; the vector is kept only to check their bounds.
  std::vector<TProbe*> probes;
  for (const Child& c : children) {
    auto* probe = new TProbe(&application, c.name, log);
    probe->SetAutoDispose(true);
    probe->SetAnchors(c.anchors);
    probe->SetDesignBounds(c.design);
    probes.push_back(probe);
  }
  application.Show();
  for (int rows : {25, 43, 50, 25}) {
    // The high byte holds the last row and the low byte the last column. For 25 rows that is (24
    // << 8) | 79.
    ScreenMax = static_cast<std::uint16_t>((rows - 1) << 8 | 79);
    application.Realign();
    EXPECT_EQ(application.Height(), rows);
    for (std::size_t i = 0; i < probes.size(); ++i) {
      const TRect want = children[i].expected(rows - 25);
      EXPECT_EQ(probes[i]->Bounds, want) << children[i].name << " at " << rows << " rows";
    }
    // The status line must end up painted on the last row each time, including after shrinking
    // back to 25 rows.
    EXPECT_EQ(CharAt(1, rows), 'S') << rows;
  }
}

TEST_F(AnchorTest, ClippingKeepsAControlInsideItsParentUnlessItIsOutside) {
  std::string log;
  TProbe parent(nullptr, "P", log);
  parent.SetDesignBounds(Rect(10, 5, 20, 10));
  parent.Margins = TMargins{1, 1, 1, 1};
  TProbe child(&parent, "C", log);
  child.SetDesignBounds(Rect(15, 5, 10, 10));
  // The parent is 20 by 10 with margins of 1, leaving 18 by 8 inside. A child at (15,5) is
  // therefore cut to 15..18 by 5..8, a 4 by 4 area. On screen it sits at 10+1+15-1 = 25 and
  // 5+1+5-1 = 10.
  EXPECT_EQ(child.Bounds, Rect(15, 5, 4, 4));
  EXPECT_EQ(child.ScreenBounds, Rect(25, 10, 4, 4));
  // With Outside set, the child keeps its full design size.
  child.Outside = true;
  child.SetDesignBounds(Rect(15, 5, 10, 10));
  EXPECT_EQ(child.Bounds, Rect(15, 5, 10, 10));
  child.Outside = false;
  // Starting at X 30, past the 18 inner columns, the child is left with width 0 and is not shown
  // with its parent.
  child.SetDesignBounds(Rect(30, 5, 5, 5));
  EXPECT_EQ(child.Bounds.Width, 0);
  parent.Show();
  EXPECT_FALSE(child.IsShown());
  parent.Done();
}

TEST_F(AnchorTest, AnchoredLeftAndRightAControlStretchesWithItsParent) {
  std::string log;
  TProbe parent(nullptr, "P", log);
  parent.SetDesignBounds(Rect(1, 1, 40, 10));
  TProbe stretch(&parent, "S", log), right(&parent, "R", log);
  stretch.SetAnchors(kAnchorLeft | kAnchorRight);
  stretch.SetDesignBounds(Rect(2, 2, 10, 1));
  right.SetAnchors(kAnchorRight);
  right.SetDesignBounds(Rect(20, 2, 10, 1));
  // The parent widens by 10 columns. The control anchored left and right grows from 10 to 20, and
  // the one anchored right only moves from X 20 to 30.
  parent.SetBounds(Rect(1, 1, 50, 10));
  EXPECT_EQ(stretch.Bounds, Rect(2, 2, 20, 1));
  EXPECT_EQ(right.Bounds, Rect(30, 2, 10, 1));
  parent.Done();
}

TEST(ControlColors, SetColorFillsTheFiveStates) {
  suite_test::PowerOnMachine();
  struct Case {
    std::uint8_t attr;
    std::uint16_t colors[5];
  };
  // With 0x1F only the second slot differs (0x17). With 0x70 only the fourth slot differs (0x78).
  const Case cases[] = {{0x1F, {0x1F, 0x17, 0x1F, 0x1F, 0x1F}},
                        {0x70, {0x70, 0x70, 0x70, 0x78, 0x70}}};
  for (const Case& c : cases) {
    TControl control(nullptr, "C");
    control.SetColor(c.attr);
    for (int i = 0; i < 5; ++i)
      EXPECT_EQ(control.Colors[i], c.colors[i]) << int{c.attr} << " " << i;
  }
}

TEST(KeyStrokes, TextAndParsingBothWays) {
  struct Case {
    const char* text;
    THotKey key;
    const char* written;
  };
  // The text form is "$key:mode+$shift", where M is mode 2, C is 1 and A is 0. A lower-case letter
  // is accepted, an unknown letter falls back to A, a bare key gets mode and shift 0, and
  // unreadable text gives all zeros. Writing always uses four hex digits and an upper-case letter.
  const Case cases[] = {
      {"$0071:M+$0008", {0x71, 0x0008, 2}, "$0071:M+$0008"},
      {"$0071:m+$0008", {0x71, 0x0008, 2}, "$0071:M+$0008"},
      {"$0067:C+$0104", {0x67, 0x0104, 1}, "$0067:C+$0104"},
      {"$3B00", {0x3B00, 0, 0}, "$3B00:A+$0000"},
      {"$0041:A", {0x41, 0, 0}, "$0041:A+$0000"},
      {"$0041:X+$0002", {0x41, 2, 0}, "$0041:A+$0002"},
      {"nonsense", {0, 0, 0}, "$0000:A+$0000"},
      {"", {0, 0, 0}, "$0000:A+$0000"},
  };
  for (const Case& c : cases) {
    const THotKey key = ParseKeyStroke(c.text);
    EXPECT_EQ(key.Key, c.key.Key) << c.text;
    EXPECT_EQ(key.Shift, c.key.Shift) << c.text;
    EXPECT_EQ(key.Mode, c.key.Mode) << c.text;
    EXPECT_EQ(std::string(KeyStrokeText(key).View()), c.written);
  }
}

class ThemeTest : public suite_test::EventsTest {
 protected:
  void TearDown() override {
    ReleaseUpdateBuffer();
    EventsTest::TearDown();
  }
};

TEST_F(ThemeTest, AControlReadsItsKeysFromItsDottedPath) {
  std::string log;
  TProbe root(nullptr, "APP", log);
  TProbe child(&root, "BUTTON.OK", log);
  root.SetDesignBounds(Rect(1, 1, 80, 25));
  child.SetDesignBounds(Rect(1, 1, 5, 1));
  TConfigFile theme("THEME");
  // The section is found by the control's dotted path, root name then child name, written here in
  // lower case for APP and BUTTON.OK.
  theme.OpenSection("app.button.ok");
  theme.SetValue("BOUNDS", "3,4,$A,2");
  theme.SetValue("MARGINS", "1,1");
  theme.SetValue("COLORS", "$1E,$17");
  theme.SetValue("ANCHORS", "$0F00");
  theme.SetValue("ENABLED", "FALSE");
  theme.SetValue("OUTSIDE", "yes");
  root.ApplyTheme(theme);
  // "$A" is read as hex, giving a width of 10.
  EXPECT_EQ(child.DesignBounds, Rect(3, 4, 10, 2));
  EXPECT_EQ(child.Margins.Left, 1);
  // Of "1,1", only the first value lands in Left; Right stays 0.
  EXPECT_EQ(child.Margins.Right, 0);
  const std::uint16_t colors[5] = {0x1E, 0x17, 0, 0, 0};
  // Two colour values fill the first two slots and the rest stay 0.
  for (int i = 0; i < 5; ++i) EXPECT_EQ(child.Colors[i], colors[i]) << i;
  EXPECT_EQ(child.Anchors, kDockFill);
  EXPECT_FALSE(child.Enabled);
  EXPECT_TRUE(child.Outside);

  TConfigFile language("Language");
  language.OpenSection("HELP");
  // Help texts are keyed by the upper-case dotted path in the HELP section. The key's value is the
  // first help line, and the added item makes two lines.
  language.SetValue("APP.BUTTON.OK", "first line");
  language.FindKey("APP.BUTTON.OK")->Add(new TListItem("second line"));
  root.ApplyLanguage(language);
  EXPECT_EQ(std::string(child.GetHelp().View()), "first line");
  EXPECT_EQ(child.HelpLines.Count, 2);
  root.Done();
}

TEST_F(ThemeTest, OutOfRangeValuesNeverPlaceAControlOffTheScreen) {
  std::string log;
  TProbe root(nullptr, "APP", log);
  TProbe child(&root, "C", log);
  root.SetDesignBounds(Rect(1, 1, 80, 25));
  TConfigFile theme("THEME");
  theme.OpenSection("APP.C");
  // Negative, huge and non-numeric values are all given. Once shown, the child's left edge must
  // stay at column 1 or later and its right and bottom edges within 80 by 25.
  theme.SetValue("BOUNDS", "-300,-5,30000,32767");
  theme.SetValue("MARGINS", "-100,-100,999,abc");
  theme.SetValue("ANCHORS", "$00F5");
  root.ApplyTheme(theme);
  root.Show();
  EXPECT_GE(child.ScreenBounds.X, 1);
  EXPECT_LE(child.ScreenBounds.X + child.ScreenBounds.Width - 1, 80);
  EXPECT_LE(child.ScreenBounds.Y + child.ScreenBounds.Height - 1, 25);
  root.Hide();
  root.Done();
}

}  // namespace
