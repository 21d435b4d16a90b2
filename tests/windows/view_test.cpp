// Scroll bars, list views and text views: the thumb's place and dragging, the range
// rules, the list's scroll bar appearing when rows run out, keyboard and mouse
// selection, the commands a list reports, and lists and texts of 65,535 entries moved
// through end to end without counting them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "command_names.h"
#include "list_view.h"
#include "machine_fixture.h"
#include "mouse_driver.h"
#include "posted_commands.h"
#include "scroll_bar.h"
#include "text_screen.h"
#include "text_view.h"

namespace {

using namespace velkore;
using window_test::CommandEvent;
using window_test::Posted;
using window_test::QueuedCommands;

// Narrows each value to int16, the type of TRect's fields.
TRect Rect(int x, int y, int w, int h) {
  return TRect{static_cast<std::int16_t>(x), static_cast<std::int16_t>(y),
               static_cast<std::int16_t>(w), static_cast<std::int16_t>(h)};
}

char CharAt(int x, int y) {
  // Two bytes per cell (character, then attribute), row by row, with 1-based coordinates. On an
  // 80-column screen, cell 11,3 starts at byte ((2 * 80) + 10) * 2 = 340.
  return static_cast<char>(ScreenPage[((y - 1) * ScreenColumns() + (x - 1)) * 2]);
}

std::string RowText(int x, int y, int width) {
  std::string text;
  for (int i = 0; i < width; ++i) text += CharAt(x + i, y);
  return text;
}

TEvent MouseEvent(std::uint16_t what, int x, int y, int buttons = 0, bool twice = false) {
  TEvent e;
  e.What = what;
  // Coordinates, buttons and the double-click flag are each narrowed to a byte.
  e.Mouse = TMouseEventData{static_cast<std::uint8_t>(buttons), static_cast<std::uint8_t>(twice),
                            static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y), 0};
  return e;
}

class Root : public TControl {
 public:
  using TControl::TControl;
  // TearDown runs in the most derived destructor, while the object is still a Root.
  ~Root() override { TearDown(); }
};

// A root control over the whole screen whose parts the test places and shows.
class ViewTest : public suite_test::EventsTest {
 protected:
  void SetUp() override {
    EventsTest::SetUp();
    // The root is a fixture member, not a heap object, so it must not dispose of itself. It covers
    // the whole 80 x 25 screen, so children's coordinates are screen coordinates.
    root.SetAutoDispose(false);
    root.SetDesignBounds(Rect(1, 1, 80, 25));
  }
  void TearDown() override {
    // The root is finished first, then the update buffer is released, then the base fixture is
    // torn down.
    root.Done();
    ReleaseUpdateBuffer();
    EventsTest::TearDown();
  }
  void Dispatch(TEvent e) { root.DispatchEvent(e); }
  // A press and a release over a cell, as the mouse driver reports them.
  void Click(int x, int y, bool twice = false) {
    // The move comes first so that the press and release land where the pointer already stands.
    Dispatch(MouseEvent(EventMouseMove, x, y));
    Dispatch(MouseEvent(EventMouseDown, x, y, 1, twice));
    Dispatch(MouseEvent(EventMouseUp, x, y));
  }
  Root root{nullptr, "ROOT"};
};

// --- Scroll bar ----------------------------------------------------------------------

class ScrollBarTest : public ViewTest {
 protected:
  void SetUp() override {
    ViewTest::SetUp();
    // The bar is a member held by value, so auto-dispose is turned off, as it is for the root.
    bar.SetAutoDispose(false);
  }
  TScrollBar bar{&root, "BAR"};
};

TEST_F(ScrollBarTest, TheThumbStandsWhereThePositionPutsIt) {
  struct Case {
    int min, max, position, length;
    bool end_over;
    int offset;
  } const cases[] = {
      {1, 10, 5, 20, true, 8},    // N(17 x 4 / 9) = 8: drawn from cell 9
      {1, 10, 1, 20, true, 0},    // the start
      {1, 10, 10, 20, true, 17},  // the end: the thumb's last cell on the bar's last
      {1, 10, 10, 20, false, 16}, // clear of the end arrows
      {1, 10, 1, 20, false, 1},
      {5, 5, 5, 20, true, 0},     // an empty range
      {1, 10, 10, 2, true, 0},    // a bar shorter than its thumb
  };
  for (const Case& c : cases) {
    // The fields are written directly, bypassing the clamping done by SetMax and SetMin, so any
    // combination in the table can be set up.
    bar.Max = c.max;
    bar.Min = c.min;
    bar.Position = c.position;
    bar.EndOver = c.end_over;
    bar.SetDesignBounds(Rect(1, 1, c.length, 1));
    EXPECT_EQ(bar.PositionToOffset(), c.offset) << c.min << ".." << c.max << " at " << c.position;
  }
}

TEST_F(ScrollBarTest, ARangeKeepsItsPositionInside) {
  bar.Position = 5;
  // SetMax(0) is raised to 1, and the position 5 is pulled down to 1 with it. Later, 99 is clamped
  // to 10, a minimum of 12 is cut to the maximum 10, and -4 is raised to the minimum 3.
  bar.SetMax(0);
  EXPECT_EQ(bar.GetMax(), 1);
  EXPECT_EQ(bar.GetPosition(), 1);
  bar.SetMax(10);
  bar.SetPosition(99);
  EXPECT_EQ(bar.GetPosition(), 10);
  bar.SetMin(12);
  EXPECT_EQ(bar.GetMin(), 10);
  bar.SetMin(3);
  bar.SetPosition(-4);
  EXPECT_EQ(bar.GetPosition(), 3);
  // A list of 65,535 items has a bar whose range is its count.
  bar.SetMax(65535);
  bar.SetPosition(65535);
  EXPECT_EQ(bar.GetPosition(), 65535);
}

TEST_F(ScrollBarTest, AHorizontalBarDrawsArrowsTrackAndThumb) {
  bar.Position = 5;
  bar.SetDesignBounds(Rect(11, 3, 20, 1));
  root.Show();
  // Position 5 on this 20-cell bar gives offset 8 (see the table), so the three thumb cells are
  // the 9th to 11th of the row, between the arrows at both ends.
  EXPECT_EQ(RowText(11, 3, 20), "\x11\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xB0\xB2\xB0\xC4\xC4\xC4\xC4\xC4"
                                "\xC4\xC4\xC4\x10");
}

TEST_F(ScrollBarTest, AVerticalBarRunsItsThumbDownwards) {
  bar.Position = 1;
  bar.EndOver = false;
  // A bar one cell wide is vertical. With EndOver off, position 1 puts the thumb at offset 1,
  // right below the top arrow.
  bar.SetDesignBounds(Rect(5, 2, 1, 10));
  root.Show();
  std::string column;
  for (int y = 2; y <= 11; ++y) column += CharAt(5, y);
  EXPECT_EQ(column, "\x1E\xB0\xB2\xB0\xB3\xB3\xB3\xB3\xB3\x1F");
}

TEST_F(ScrollBarTest, PressingAndDraggingMoveTheThumbAndTellTheOwner) {
  bar.SetDesignBounds(Rect(1, 5, 1, 21));  // 18 cells of track for 9 steps
  root.Show();
  // Row 15 is offset 10 from the bar's top at row 5, so the press moves the position to
  // OffsetToPosition(10).
  Dispatch(MouseEvent(EventMouseMove, 1, 15));
  Dispatch(MouseEvent(EventMouseDown, 1, 15, 1));
  const std::int32_t pressed = bar.GetPosition();
  EXPECT_EQ(pressed, bar.OffsetToPosition(10));
  EXPECT_GT(pressed, 1);
  // A move with the button held to row 25, the bar's last cell, drags the position to the maximum.
  // A later move with no button leaves it there.
  Dispatch(MouseEvent(EventMouseMove, 1, 25, 1));
  EXPECT_EQ(bar.GetPosition(), 10);
  Dispatch(MouseEvent(EventMouseMove, 1, 5, 0));  // no button: no drag
  EXPECT_EQ(bar.GetPosition(), 10);
  // One command for the press and one for the drag; the move without a button posts none.
  EXPECT_EQ(QueuedCommands(), (std::vector<Posted>{{kCommandScrollBar, &bar},
                                                    {kCommandScrollBar, &bar}}));
}

// --- List view -----------------------------------------------------------------------

class ListViewTest : public ViewTest {
 protected:
  void SetUp() override {
    ViewTest::SetUp();
    list.SetAutoDispose(false);
    // 20 x 5 at 11,3: rows 3 to 7, with column 30 left for the scroll bar when one is shown.
    list.SetDesignBounds(Rect(11, 3, 20, 5));
  }
  void Fill(int count) {
    list.Lock();
    // Names are zero-padded to five digits, so a five-cell RowText reads an item back and name
    // order equals number order.
    for (int i = 0; i < count; ++i) list.AddItem(ZeroPad(IntStr(i), 5));
    list.Unlock();
  }
  // The first characters of each visible row.
  std::vector<std::string> Rows(int width = 5) {
    std::vector<std::string> rows;
    for (int y = 3; y < 3 + list.Height(); ++y) rows.push_back(RowText(11, y, width));
    return rows;
  }
  TListView list{&root, "LIST"};
};

TEST_F(ListViewTest, TheScrollBarAppearsOnlyWhenTheRowsRunOut) {
  Fill(3);
  root.Show();
  // Three items fit in five rows, so there is no bar and column 30 stays blank.
  EXPECT_FALSE(list.VScroll.Visible);
  EXPECT_EQ(CharAt(30, 3), ' ');
  list.Clear();
  Fill(10);
  EXPECT_TRUE(list.VScroll.Visible);
  EXPECT_TRUE(list.VScroll.IsShown());
  EXPECT_EQ(CharAt(30, 7), '\x1F');  // the last column is the bar's
  // The bar's range runs to the item count, here 10.
  EXPECT_EQ(list.VScroll.GetMax(), 10);
}

TEST_F(ListViewTest, UpWithoutASelectionSelectsTheTopRowWithoutMoving) {
  Fill(10);
  root.Show();
  EXPECT_EQ(list.SelectedIndex, -1);
  // With no selection (-1), Up selects the top row instead of moving, and posts a change report.
  Dispatch(CommandEvent(kCommandUp));
  EXPECT_EQ(list.SelectedIndex, 0);
  EXPECT_EQ(list.GetSelected(), list.Items.First);
  EXPECT_EQ(QueuedCommands(), (std::vector<Posted>{{kCommandListViewChange, &list}}));
}

TEST_F(ListViewTest, KeysMoveTheSelectionAndTheRowsFollow) {
  Fill(10);
  root.Show();
  struct Step {
    std::uint16_t command;
    int selected, top;
  } const steps[] = {
      {kCommandDown, 0, 0},     {kCommandDown, 1, 0},     {kCommandPageDown, 5, 1},
      {kCommandPageDown, 9, 5}, {kCommandDown, 9, 5},     {kCommandUp, 8, 5},
      {kCommandTextStart, 0, 0}, {kCommandLineEnd, 9, 5}, {kCommandPageUp, 5, 5},
      {kCommandLineStart, 0, 0}, {kCommandUp, 0, 0},
  };
  for (const Step& s : steps) {
    Dispatch(CommandEvent(s.command));
    EXPECT_EQ(list.SelectedIndex, s.selected) << CommandName(s.command).View();
    EXPECT_EQ(list.GetTopIndex(), s.top) << CommandName(s.command).View();
    EXPECT_EQ(list.TopItem->GetName(), ZeroPad(IntStr(s.top), 5));
    EXPECT_EQ(list.VScroll.GetPosition(), s.selected + 1);
    EXPECT_EQ(RowText(11, 3, 5), ZeroPad(IntStr(s.top), 5).View());
  }
}

TEST_F(ListViewTest, TheSelectedRowIsDrawnInTheSelectedColour) {
  Fill(3);
  list.SelectIndex(1);
  root.Show();
  // The lambda reads the attribute byte of a cell, assuming 80 columns. The selected colour covers
  // the whole row, out to column 30.
  const auto attr = [](int x, int y) { return ScreenPage[((y - 1) * 80 + (x - 1)) * 2 + 1]; };
  EXPECT_EQ(attr(11, 4), list.ItemColors[4]);
  EXPECT_EQ(attr(30, 4), list.ItemColors[4]);
  EXPECT_EQ(attr(11, 3), list.ItemColors[kColorNormal]);
}

TEST_F(ListViewTest, AClickChoosesADoubleClickOrEnterChoosesTwice) {
  Fill(3);
  root.Show();
  Click(12, 4);
  EXPECT_EQ(list.SelectedIndex, 1);
  Click(12, 5, true);
  EXPECT_EQ(list.SelectedIndex, 2);
  Dispatch(CommandEvent(kCommandEnter));
  // A single click posts kCommandListView. A double click and Enter each post
  // kCommandListViewDouble.
  EXPECT_EQ(QueuedCommands(), (std::vector<Posted>{{kCommandListView, &list},
                                                    {kCommandListViewDouble, &list},
                                                    {kCommandListViewDouble, &list}}));
  list.SetCommand(0x1234);
  // After SetCommand, Return posts that command in place of the double-choice report.
  Dispatch(CommandEvent(kCommandReturn));
  EXPECT_EQ(QueuedCommands(), (std::vector<Posted>{{0x1234, &list}}));
}

TEST_F(ListViewTest, ReleasingBelowTheItemsClearsTheSelection) {
  Fill(3);
  root.Show();
  Click(12, 4);
  // Rows 3 to 5 hold the three items, so a release on row 7 falls below them and clears the
  // selection.
  Click(12, 7);
  EXPECT_EQ(list.SelectedIndex, -1);
  EXPECT_EQ(list.GetSelected(), nullptr);
}

TEST_F(ListViewTest, DraggingTheThumbSelectsTheItemThere) {
  Fill(100);
  root.Show();
  Dispatch(MouseEvent(EventMouseMove, 30, 7));
  Dispatch(MouseEvent(EventMouseDown, 30, 7, 1));
  // The bar's reports are fed back to the list, as the application would deliver them. The list
  // then selects the item at the bar's new position and posts one change report.
  for (const Posted& p : QueuedCommands()) Dispatch(CommandEvent(p.command, p.sender));
  EXPECT_EQ(list.SelectedIndex, 99);
  EXPECT_EQ(list.GetSelected(), list.Items.Last);
  EXPECT_EQ(RowText(11, 7, 5), "00099");
  EXPECT_EQ(QueuedCommands(), (std::vector<Posted>{{kCommandListViewChange, &list}}));
}

TEST_F(ListViewTest, ColumnsShowAHeaderAndTheSubItems) {
  list.SetColumns(2);
  list.Columns[0].Caption = NewHeapString("Name");
  list.Columns[1].Caption = NewHeapString("Size");
  list.Columns[1].Align = kAlignRight;
  TListItem* item = list.AddItem("FILE.TXT");
  item->Add(new TListItem("123"));
  root.Show();
  // The header takes row 3 and the items start on row 4. "Size" is right-aligned, so it ends at
  // column 30.
  EXPECT_EQ(RowText(11, 3, 20), "Name            Size");
  EXPECT_EQ(RowText(11, 4, 20), "FILE.TXT         123");
  Click(12, 3);  // the header row selects nothing
  EXPECT_EQ(list.SelectedIndex, -1);
  Click(12, 4);
  EXPECT_EQ(list.SelectedIndex, 0);
}

TEST_F(ListViewTest, AColumnOfWidthZeroShowsNeitherItsCaptionNorItsTexts) {
  list.SetColumns(3);
  const char* captions[] = {"Name", "Hidden", "Size"};
  const std::int16_t widths[] = {8, 0, 12};
  for (int i = 0; i < 3; ++i) {
    list.Columns[i].Caption = NewHeapString(captions[i]);
    list.Columns[i].Width = widths[i];
    list.Columns[i].Align = kAlignRight;
  }
  TListItem* item = list.AddItem("FILE.TXT");
  item->Add(new TListItem("xyz"));
  item->Add(new TListItem("123"));
  root.Show();
  // The zero-width column, its caption "Hidden" and its text "xyz" take no cells. The 8 and 12
  // cells of the other two fill the 20 columns, each right-aligned.
  EXPECT_EQ(RowText(11, 3, 20), "    Name        Size");
  EXPECT_EQ(RowText(11, 4, 20), "FILE.TXT         123");
}

TEST_F(ListViewTest, WithoutColumnsSubItemsFollowTheSeparator) {
  TListItem* item = list.AddItem("A");
  item->Add(new TListItem("BB"));
  item->Add(new TListItem("CCCCCCCCCCCCCCCCCCCC"));
  list.Separator = "|";
  root.Show();
  // Without columns, sub-items are joined by the separator, and the whole row is cut at the list's
  // 20 cells.
  EXPECT_EQ(RowText(11, 3, 20), "A|BB|CCCCCCCCCCCCCCC");
}

TEST_F(ListViewTest, RemovingTheSelectionMovesItToANeighbour) {
  Fill(3);
  root.Show();
  list.SelectIndex(1);
  // Removing the middle item moves the selection to the next item at the same index. Removing the
  // last item moves it to the one before. Removing the only item leaves no selection.
  list.RemoveItem(list.GetSelected());
  EXPECT_EQ(list.GetSelected()->GetName(), "00002");
  EXPECT_EQ(list.SelectedIndex, 1);
  list.RemoveItem(list.GetSelected());
  EXPECT_EQ(list.GetSelected()->GetName(), "00000");
  EXPECT_EQ(list.SelectedIndex, 0);
  list.RemoveItem(list.GetSelected());
  EXPECT_EQ(list.GetSelected(), nullptr);
  EXPECT_EQ(list.Items.Count, 0);
  EXPECT_EQ(list.SelectedIndex, -1);
}

TEST_F(ListViewTest, SelectNameFindsItInSortedAndUnsortedLists) {
  for (bool sorted : {false, true}) {
    list.Clear();
    list.SetSorted(sorted);
    list.Lock();
    for (const char* name : {"pear", "apple", "fig", "kiwi"}) list.AddItem(name);
    list.Unlock();
    list.SelectName("kiwi");
    ASSERT_NE(list.GetSelected(), nullptr);
    EXPECT_EQ(list.GetSelected()->GetName(), "kiwi");
    // Unsorted, the items keep the order they were added (pear, apple, fig, kiwi), so kiwi is at
    // index 3. Sorted, the order is apple, fig, kiwi, pear, so it is at 2.
    EXPECT_EQ(list.SelectedIndex, sorted ? 2 : 3);
  }
}

TEST_F(ListViewTest, AListThatMustSelectSelectsByItself) {
  Fill(4);
  list.SetAllowNoSelection(false);
  EXPECT_EQ(list.SelectedIndex, 3);
}

TEST_F(ListViewTest, SixtyFiveThousandItemsAreWalkedEndToEnd) {
  Fill(65535);
  root.Show();
  EXPECT_EQ(list.VScroll.GetMax(), 65535);
  // TextEnd selects 65534 and puts the top at 65530 = 65535 - 5 rows. The bar shows 65535, the
  // index plus 1.
  Dispatch(CommandEvent(kCommandTextEnd));
  EXPECT_EQ(list.SelectedIndex, 65534);
  EXPECT_EQ(list.GetTopIndex(), 65530);
  EXPECT_EQ(list.VScroll.GetPosition(), 65535);
  EXPECT_EQ(RowText(11, 7, 5), "65534");
  Dispatch(CommandEvent(kCommandDown));
  EXPECT_EQ(list.SelectedIndex, 65534);
  // Down at the end stays at 65534. PageUp goes four rows up to 65530. A click on row 5, the third
  // visible row, picks 65530 + 2 = 65532.
  Dispatch(CommandEvent(kCommandPageUp));
  EXPECT_EQ(list.SelectedIndex, 65530);
  Click(12, 5);
  EXPECT_EQ(list.SelectedIndex, 65532);
  EXPECT_EQ(list.GetSelected()->GetName(), "65532");
  list.VScroll.Position = 40000;
  // Bar position 40000 selects index 39999. The list scrolls so that item is on the top row.
  Dispatch(CommandEvent(kCommandScrollBar, &list.VScroll));
  EXPECT_EQ(list.SelectedIndex, 39999);
  EXPECT_EQ(list.GetSelected()->GetName(), "39999");
  EXPECT_EQ(RowText(11, 3, 5), "39999");
  Dispatch(CommandEvent(kCommandTextStart));
  EXPECT_EQ(list.GetSelected(), list.Items.First);
}

TEST_F(ListViewTest, TheWheelArrivesAsUpAndDownAndMovesTheSelection) {
  Fill(10);
  root.Show();
  // Wheel reports arrive as Down commands with no sender. Dispatched, the two Downs take the
  // selection from none to 0 and then to 1.
  machine::mouse::ReportWheel(3);  // towards the user
  machine::mouse::ReportWheel(-1);
  const std::vector<Posted> turns = QueuedCommands();
  EXPECT_EQ(turns, (std::vector<Posted>{{kCommandDown, nullptr}, {kCommandDown, nullptr}}));
  for (const Posted& p : turns) Dispatch(CommandEvent(p.command, p.sender));
  EXPECT_EQ(list.SelectedIndex, 1);
  QueuedCommands();  // the list's own reports
  machine::mouse::ReportWheel(-100);
  // A report of -100 queues only eight commands.
  EXPECT_EQ(QueuedCommands().size(), 8u);  // a burst is cut short
}

// --- Text view -----------------------------------------------------------------------

class TextViewTest : public ViewTest {
 protected:
  void SetUp() override {
    ViewTest::SetUp();
    text.SetAutoDispose(false);
    text.SetDesignBounds(Rect(11, 3, 20, 5));
  }
  void Fill(int count) {
    text.Lock();
    for (int i = 0; i < count; ++i) text.AddLine(ZeroPad(IntStr(i), 5));
    text.Unlock();
  }
  TTextView text{&root, "TEXT"};
};

TEST_F(TextViewTest, TheLastLineNeverScrollsAboveTheBottomRow) {
  Fill(12);
  root.Show();
  EXPECT_TRUE(text.VScroll.Visible);
  EXPECT_EQ(text.VScroll.GetMax(), 8);
  for (int i = 0; i < 20; ++i) Dispatch(CommandEvent(kCommandDown));
  // Twelve lines in five rows: the top stops at 12 - 5 = 7, and the bar's maximum is 8, the top's
  // range plus 1. PageUp moves four rows, from 7 to 3. A text view posts no commands.
  EXPECT_EQ(text.TopIndex, 7);
  EXPECT_EQ(RowText(11, 7, 5), "00011");
  Dispatch(CommandEvent(kCommandPageUp));
  EXPECT_EQ(text.TopIndex, 3);
  Dispatch(CommandEvent(kCommandTextEnd));
  EXPECT_EQ(text.TopIndex, 7);
  Dispatch(CommandEvent(kCommandLineStart));
  EXPECT_EQ(text.TopIndex, 0);
  EXPECT_EQ(QueuedCommands(), std::vector<Posted>{});
}

TEST_F(TextViewTest, AShortTextHasNoScrollBarAndDoesNotScroll) {
  Fill(5);
  root.Show();
  EXPECT_FALSE(text.VScroll.Visible);
  Dispatch(CommandEvent(kCommandDown));
  // Five lines fill exactly five rows, so there is no bar and Down does not move the top.
  EXPECT_EQ(text.TopIndex, 0);
}

TEST_F(TextViewTest, SixtyFiveThousandLinesScrollEndToEnd) {
  Fill(65535);
  root.Show();
  Dispatch(CommandEvent(kCommandTextEnd));
  EXPECT_EQ(text.TopIndex, 65530);
  EXPECT_EQ(RowText(11, 7, 5), "65534");
  text.VScroll.Position = 30001;
  Dispatch(CommandEvent(kCommandScrollBar, &text.VScroll));
  EXPECT_EQ(text.TopIndex, 30000);
  EXPECT_EQ(RowText(11, 3, 5), "30000");
  Dispatch(CommandEvent(kCommandPageDown));
  EXPECT_EQ(text.TopIndex, 30004);
}

}  // namespace
