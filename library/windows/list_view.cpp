/*
 * Draws and drives a scrolling list of TListItem rows, either as plain rows or in columns under a
 * header row. Items holds the list; TopItem with top_index_ and Selected with SelectedIndex keep
 * both pointer and index of the first visible row and of the selection, and every move keeps each
 * pair in step, using ItemAt to walk from the first, the last or the known item, whichever is
 * nearest. Refresh restores a top and a selection when either is missing and calls UpdateLayout
 * when size, count or selection changed. Draw paints each row through a one-row text window; keys
 * arrive as commands in HandleEvent and pointer actions in HandleMouse, and changes are announced
 * with kCommandListViewChange.
 */
#include "list_view.h"

#include <algorithm>
#include <new>

#include "event_reference.h"
#include "focus.h"
#include "text_screen.h"
#include "windows_memory.h"

namespace velkore {

namespace {

// Whether a new item of a sorted list went in before `other` (a name equal to one
// listed goes after it).
bool PlacedBefore(const TListItem& item, const TListItem& other) {
  return item.Compare(other) < 0;
}

// Any alignment other than left or right centres the text.
ShortText Aligned(const ShortText& text, int width, std::uint8_t align) {
  return align == kAlignLeft ? PadRight(text, width)
         : align == kAlignRight ? PadLeft(text, width)
                                : Center(text, width);
}

}  // namespace

// The row state picks one of the five colour slots; an unknown state draws with the normal slot.
int RowColorSlot(int state) {
  switch (state) {
    case kRowHover: return kColorHover;
    case kRowPressed: return kColorPressed;
    case kRowSelected: return kRowColorSelected;
    case kRowDisabled: return kColorDisabled;
    default: return kColorNormal;
  }
}

// Starts from the control's colours and recomputes three slots from the normal colour. Example
// with normal 1Eh: hover E0h without blink or 60h with it, selected 6Eh, pressed 69h.
void DeriveRowColors(const std::uint16_t (&control)[5], std::uint16_t (&row)[5]) {
  std::copy(std::begin(control), std::end(control), row);
  const std::uint16_t normal = control[kColorNormal];
  const std::uint16_t fore = normal & 0x0F;
  const std::uint16_t hover_back = BlinkEnabled() ? fore & 7 : fore;
  row[kColorHover] = static_cast<std::uint16_t>(hover_back << 4 | ((normal & 0x80) ? 8 : 0));
  row[kRowColorSelected] = static_cast<std::uint16_t>((fore & 7) << 4 | ((fore & 7) + 8));
  row[kColorPressed] = static_cast<std::uint16_t>((fore & 7) << 4 | 9);
}

// GetIntegers works on 16-bit signed values, so the colours pass through a copy prefilled with the
// current ones.
void ReadRowColors(TConfigFile& file, const ShortText& key, std::uint16_t (&colors)[5]) {
  std::int16_t values[5];
  std::copy(std::begin(colors), std::end(colors), values);
  file.GetIntegers(key, values, 5);
  std::copy(std::begin(values), std::end(values), colors);
}

// Line start and text start both go to the first item; line end and text end both go to the last.
ViewMove NavigationOf(std::uint16_t command) {
  switch (command) {
    case kCommandUp: return ViewMove::kUp;
    case kCommandDown: return ViewMove::kDown;
    case kCommandLineStart:
    case kCommandTextStart: return ViewMove::kFirst;
    case kCommandLineEnd:
    case kCommandTextEnd: return ViewMove::kLast;
    case kCommandPageUp: return ViewMove::kPageUp;
    case kCommandPageDown: return ViewMove::kPageDown;
    default: return ViewMove::kNoMove;
  }
}

// Opens a text window on list row `row`, counted from 1 at the control's top and clipped to the
// screen's columns; it returns false and opens nothing when the row is off screen or no column is
// left.
bool RowWindow(const TControl& control, int row, int width) {
  const TRect& s = control.ScreenBounds;
  const int y = s.Y + row - 1;
  const int x1 = std::max<int>(s.X, 1);
  const int x2 = std::min<int>(s.X + width - 1, ScreenColumns());
  if (y < 1 || y > ScreenRows() || x1 > x2) return false;
  Window(x1, y, x2, y);
  return true;
}

// Without columns a row is the item's name followed by each child's name after the separator, cut
// to the window width: width 20, name "Alpha", separator " | " and child "Beta" give "Alpha |
// Beta". Children stop once at most one column is left.
void WritePlainRow(const TListItem& item, const ShortText& separator) {
  const int width = WindowWidth();
  ShortText row = Truncate(item.GetName(), width);
  for (const TListItem* child = item.First; child != nullptr && width - row.Length() > 1;
       child = child->Next) {
    ShortText part = separator;
    AppendCapped(part, child->GetName());
    AppendCapped(row, Truncate(part, width - row.Length()));
  }
  GotoXY(1, 1);
  WriteText(row);
}

// Steps forward for a positive index and back for a negative one; null when the list ends first.
TListItem* ItemAfter(TListItem* from, std::int32_t index) {
  for (; from != nullptr && index > 0; --index) from = from->Next;
  for (; from != nullptr && index < 0; ++index) from = from->Prev;
  return from;
}

// An index outside 0 to Count-1 gives null. Example with Count 100, index 60 and a known item at
// 55: the first item is 60 steps away, the last 39 and the known one 5, so ItemAt walks five steps
// from the known item.
TListItem* ItemAt(const TListItem& list, std::int32_t index, TListItem* known,
                  std::int32_t known_index) {
  if (index < 0 || index >= list.Count) return nullptr;
  const std::int32_t from_last = list.Count - 1 - index;
  std::int32_t best = std::min(index, from_last);
  if (known != nullptr && std::abs(index - known_index) < best)
    return ItemAfter(known, index - known_index);
  return index <= from_last ? ItemAfter(list.First, index) : ItemAfter(list.Last, -from_last);
}

TListView::TListView(TControl* owner, const ShortText& name) : TControl(owner, name) {
  // VScroll is a member object, so its automatic disposal is turned off.
  VScroll.SetAutoDispose(false);
  VScroll.Outside = true;
  DeriveRowColors(Colors, ItemColors);
  HeaderColor = Colors[kColorNormal] & 0x77;
  // Only the control's own hover slot is inverted; the row colours were derived before it and keep
  // their own hover colour.
  Colors[kColorHover] = Colors[kColorNormal] ^ 0xFF;
  ClassCommand = kCommandListView;
}

TListView::~TListView() {
  TearDown();
}

ShortText TListView::ClassName(const ShortText& query) const {
  return ClassNameOf<TControl>(*this, "TListView", query);
}

// Columns are freed and the item pointers dropped before Items releases the items they point into.
void TListView::Done() {
  FreeColumns();
  TopItem = Selected = nullptr;
  Items.Done();
  TControl::Done();
}

// The selection index is cut to 16 bits here; -1 means no selection.
std::int16_t TListView::Index() const {
  return static_cast<std::int16_t>(SelectedIndex);
}

// The header takes one row when there are columns; the result is never negative.
int TListView::ItemRows() const {
  return std::max(Height() - (ColumnCount > 0 ? 1 : 0), 0);
}

// LastBounds records the size so Refresh can tell when a new layout is due. The bar runs from 1 to
// the item count, its position one above SelectedIndex: selection 0 shows at 1 and no selection at
// 0.
void TListView::UpdateLayout() {
  BeginUpdate();
  LastBounds = Bounds;
  VScroll.SetMin(1);
  VScroll.SetMax(Items.Count);
  VScroll.SetPosition(SelectedIndex + 1);
  VScroll.PlaceAlong(Width(), Height(), ScrollOutside);
  // The bar is shown only when there are more items than rows.
  VScroll.Visible = ItemRows() < Items.Count;
  if (!VScroll.Visible) VScroll.Hide();
  EndUpdate();
}

void TListView::Refresh(bool force) {
  const std::int32_t before = SelectedIndex;
  // When the top or the selection is lost, the top returns to the first item, and the selection
  // follows it when one is required or forced.
  if (TopItem == nullptr || Selected == nullptr) {
    TopItem = Items.First;
    top_index_ = 0;
    if ((!AllowNoSelection && Selected == nullptr) || force) Selected = TopItem;
    // SelectedIndex is set only when the selection is the top item: 0, or -1 for an empty list; a
    // selection kept while only the top was lost keeps its index.
    if (Selected == TopItem) SelectedIndex = Selected != nullptr ? 0 : -1;
  }
  // A new layout is made when the size, the item count (taken as at least 1) or the selection
  // index changed.
  if (Width() != LastBounds.Width || Height() != LastBounds.Height ||
      VScroll.Max != std::max<std::int32_t>(Items.Count, 1) || SelectedIndex != before)
    UpdateLayout();
}

// Columns sit in a raw block, so each column is destroyed by hand to match the placement news of
// SetColumns before the block is freed.
void TListView::FreeColumns() {
  if (Columns == nullptr) return;
  for (int i = 0; i < ColumnCount; ++i) Columns[i].~TListColumn();
  auto* block = reinterpret_cast<std::uint8_t*>(Columns);
  FreeBlock(block);
  Columns = nullptr;
  ColumnCount = 0;
}

// Replaces all columns; a count of zero or less leaves none. Each column starts with an equal
// share of the width, rounded down (width 50 in 3 columns gives 16 each), and row colours derived
// from the control's.
void TListView::SetColumns(int count) {
  FreeColumns();
  if (count <= 0) return;
  std::uint8_t* block = AllocateOrHalt(count * static_cast<int>(sizeof(TListColumn)));
  Columns = reinterpret_cast<TListColumn*>(block);
  ColumnCount = static_cast<std::int16_t>(count);
  for (int i = 0; i < count; ++i) {
    TListColumn* column = new (&Columns[i]) TListColumn;
    column->Width = static_cast<std::int16_t>(Width() / count);
    DeriveRowColors(Colors, column->Colors);
  }
}

// Captions are written left to right, each padded to its column and cut to the room left, until
// the columns or the room run out.
void TListView::DrawHeader() {
  TextAttr = static_cast<std::uint8_t>(HeaderColor);
  ClrScr();
  int room = WindowWidth();
  GotoXY(1, 1);
  for (int i = 0; i < ColumnCount && room > 0; ++i) {
    const TListColumn& c = Columns[i];
    // Cut to the column as the rows are, so a column of width 0 is not shown at all.
    const ShortText text =
        Truncate(Aligned(HeapStringValue(c.Caption), c.Width, c.Align), std::min<int>(c.Width, room));
    WriteText(text);
    room -= text.Length();
  }
}

// Column 0 shows the item's name and column i its i-th child's, so a row with fewer children
// leaves later columns blank.
void TListView::DrawItem(const TListItem& item, int state) {
  TextAttr = GetItemColor(&item, 0, state);
  ClrScr();
  if (ColumnCount == 0) {
    WritePlainRow(item, Separator);
    return;
  }
  int room = WindowWidth();
  GotoXY(1, 1);
  const TListItem* sub = nullptr;
  for (int i = 0; i < ColumnCount && room > 0; ++i) {
    const TListColumn& c = Columns[i];
    sub = i == 0 ? nullptr : i == 1 ? item.First : sub->Next;
    if (i > 0 && sub == nullptr) break;
    const ShortText name = i == 0 ? item.GetName() : sub->GetName();
    const ShortText text = Truncate(Aligned(name, c.Width, c.Align), std::min<int>(c.Width, room));
    // Each column draws with its own colour for the row's state.
    TextAttr = GetItemColor(&item, i, state);
    WriteText(text);
    room -= text.Length();
  }
}

// Column colours apply only with columns set and a column index in range; otherwise the list's row
// colours are used.
std::uint8_t TListView::GetItemColor(const TListItem* item, int column, int state) const {
  const int slot = RowColorSlot(state);
  if (ColumnCount > 0 && item != nullptr && column >= 0 && column < ColumnCount)
    return static_cast<std::uint8_t>(Columns[column].Colors[slot]);
  return static_cast<std::uint8_t>(ItemColors[slot]);
}

void TListView::Draw() {
  // Refresh runs first so a top item and a selection exist before any row is painted.
  Refresh(false);
  TextAttr = static_cast<std::uint8_t>(Colors[kColorNormal]);
  ClrScr();
  int row = 1;
  // An inside bar takes the last column, so rows are one narrower.
  const int width = Width() - (VScroll.Visible && !ScrollOutside ? 1 : 0);
  if (ColumnCount > 0) {
    if (RowWindow(*this, row, width)) DrawHeader();
    ++row;
  }
  for (const TListItem* item = TopItem; item != nullptr && row <= Height(); item = item->Next, ++row) {
    // HoverRow counts screen rows, header included, and hover wins over selection on the same row.
    const int state = row == HoverRow ? kRowHover : item == Selected ? kRowSelected : kRowNormal;
    if (RowWindow(*this, row, width)) DrawItem(*item, state);
  }
}

void TListView::ShowSelectionOnBar() {
  VScroll.SetPosition(SelectedIndex + 1);
}

// An index outside the list leaves TopItem null, which the next Refresh restores to the first
// item.
void TListView::MoveTopTo(std::int32_t index) {
  TopItem = ItemAt(Items, index, TopItem, top_index_);
  top_index_ = index;
}

// Example with 10 rows and the top at 0: selecting 12 moves the top to 3, putting 12 on the last
// row; selecting 2 after that moves the top back to 2.
void TListView::Select(std::int32_t index) {
  Selected = ItemAt(Items, index, Selected, SelectedIndex);
  SelectedIndex = Selected != nullptr ? index : -1;
  if (Selected == nullptr) return;
  // The top row follows as the single steps move it: up to the selection when it went
  // above, down to show it on the last row when it went below.
  const int rows = std::max(ItemRows(), 1);
  if (index < top_index_) {
    MoveTopTo(index);
  } else if (index - top_index_ >= rows) {
    MoveTopTo(index - rows + 1);
  }
}

// Refresh(true) first restores a lost top or selection, and redraws when that changed the index. A
// selection that was null before the call is only restored, not moved, so the first key lands on
// the top item. With redraw false, Steps can make many moves with a single update.
void TListView::MoveUp(bool redraw) {
  const TListItem* before = Selected;
  const std::int32_t index = SelectedIndex;
  Refresh(true);
  if (SelectedIndex != index) Update();
  // At the first item there is nothing above to move to.
  if (Selected == nullptr || Selected->Prev == nullptr) return;
  if (before != nullptr) Select(SelectedIndex - 1);
  if (!redraw) return;
  Update();
  ShowSelectionOnBar();
}

void TListView::MoveDown(bool redraw) {
  const TListItem* before = Selected;
  const std::int32_t index = SelectedIndex;
  Refresh(true);
  if (SelectedIndex != index) Update();
  // At the last item there is nothing below to move to.
  if (Selected == nullptr || Selected->Next == nullptr) return;
  if (before != nullptr) Select(SelectedIndex + 1);
  if (!redraw) return;
  Update();
  ShowSelectionOnBar();
}

// Moves one row at a time so Select's rule for the top row applies at each step; drawing and the
// bar are updated once, at the end.
void TListView::Steps(int count, bool down) {
  BeginUpdate();
  for (int i = 0; i < count; ++i) down ? MoveDown(false) : MoveUp(false);
  Update();
  ShowSelectionOnBar();
  EndUpdate();
}

// A page is one row fewer than the rows shown, at least one: 10 item rows step 9.
void TListView::PageDown() {
  Steps(std::max(ItemRows() - 1, 1), true);
}
void TListView::PageUp() {
  Steps(std::max(ItemRows() - 1, 1), false);
}

void TListView::SelectLast() {
  SelectIndex(Items.Count - 1);
}
void TListView::SelectFirst() {
  SelectIndex(0);
}

// An index already selected returns at once; any other is clamped into the list, so a large index
// selects the last item.
void TListView::SelectIndex(std::int32_t index) {
  if (index == SelectedIndex) return;
  Refresh(true);
  if (Selected != nullptr) Select(std::clamp<std::int32_t>(index, 0, Items.Count - 1));
  Update();
  ShowSelectionOnBar();
}

void TListView::SetScrollOutside(bool value) {
  if (ScrollOutside == value) return;
  ScrollOutside = value;
  UpdateLayout();
  Redraw();
}
bool TListView::GetScrollOutside() const {
  return ScrollOutside;
}

// In a sorted list an item placed above the top or the selection raises that index by one, keeping
// each pair in step. While the list is Locked, layout and drawing wait for Unlock.
TListItem* TListView::AddItem(const ShortText& name) {
  auto* item = new TListItem(name);
  Items.Add(item);
  // An item placed above the top row (a sorted list) shifts the rows' indexes.
  if (Items.Sorted) {
    if (TopItem != nullptr && PlacedBefore(*item, *TopItem)) ++top_index_;
    if (Selected != nullptr && PlacedBefore(*item, *Selected)) ++SelectedIndex;
  }
  if (!Locked) {
    Realign();
    Redraw();
  }
  return item;
}

// Sets the flag only; items already listed are not reordered here.
void TListView::SetSorted(bool value) {
  Items.Sorted = value;
}

// A sorted list is walked from the selection towards the name, stopping at the first item not
// below it or at an end: with "ant", "bee", "cat" and "ant" selected, "bat" selects "bee". An
// unsorted list is scanned from the start and ends on the last item when no name matches.
void TListView::SelectName(const ShortText& name) {
  Refresh(true);
  if (Selected == nullptr) return;
  std::int32_t index = SelectedIndex;
  TListItem* item = Selected;
  if (Items.Sorted) {
    while (item->Prev != nullptr && item->GetName().View() > name.View()) item = item->Prev, --index;
    while (item->Next != nullptr && item->GetName().View() < name.View()) item = item->Next, ++index;
  } else {
    item = Items.First;
    index = 0;
    while (item->Next != nullptr && !(item->GetName() == name)) item = item->Next, ++index;
  }
  Select(index);
  Update();
  ShowSelectionOnBar();
}

TListItem* TListView::GetSelected() const {
  return Selected;
}

void TListView::Clear() {
  TopItem = Selected = nullptr;
  Items.Clear();
  SelectedIndex = -1;
  top_index_ = 0;
  // The bar is set straight to 1 at every field, matching an empty list with no selection.
  VScroll.Min = VScroll.Max = VScroll.Position = 1;
  Realign();
  Redraw();
}

void TListView::SetAllowNoSelection(bool value) {
  if (AllowNoSelection == value) return;
  AllowNoSelection = value;
  // Requiring a selection while none exists selects the last item.
  if (!value && Selected == nullptr) SelectLast();
}
bool TListView::GetAllowNoSelection() const {
  return AllowNoSelection;
}

void TListView::RemoveItem(TListItem* item) {
  // Null and items of another list are ignored; removing the only item clears the list.
  if (item == nullptr || item->GetParent() != &Items) return;
  if (Items.Count == 1) {
    Clear();
    return;
  }
  // The index is read before removal, and for the selection the known index saves a walk.
  const std::int32_t index = item == Selected ? SelectedIndex : item->Index();
  // A removed selection passes to the next item, which takes its index, or at the end of the list
  // to the previous one, which may pull the top up one row.
  if (item == Selected) {
    if (item->Next != nullptr) {
      Selected = item->Next;
    } else {
      Selected = item->Prev;
      --SelectedIndex;
      if (top_index_ > 0 && TopItem != item) MoveTopTo(top_index_ - 1);
    }
  } else if (Selected != nullptr && index < SelectedIndex) {
    --SelectedIndex;
  }
  // A removed top item passes to its next, or at the end to its previous, which lowers the top
  // index; removing an item above the top lowers it too.
  if (item == TopItem) {
    TopItem = item->Next != nullptr ? item->Next : item->Prev;
    if (item->Next == nullptr) --top_index_;
  } else if (index < top_index_) {
    --top_index_;
  }
  Items.Remove(item);
  delete item;
  Realign();
  Redraw();
}

void TListView::HandleMouse(TEvent& e) {
  // Kept so the position and buttons read below are those that arrived, whatever
  // TControl::HandleMouse does to e.
  const TEvent arrived = e;
  TControl::HandleMouse(e);
  if (!Visible || !Shown) return;
  const int column = arrived.Mouse.Column - ScreenBounds.X;
  // The inside bar's column counts as outside the rows, so the pointer there clears the hover row.
  const bool on_bar = VScroll.Visible && !ScrollOutside && column > Width() - Margins.Left - 2;
  if (!Contains(arrived.Mouse.Column, arrived.Mouse.Row) || on_bar) {
    DoubleClick = false;
    if (HoverRow != -1) {
      HoverRow = -1;
      Update();
    }
    return;
  }
  // A press records whether it was a double click; Trigger reads the flag and clears it.
  if (arrived.What & EventMouseDown) DoubleClick = arrived.Mouse.Double != 0;
  // Row 1 is the control's top row, which is the header when there are columns.
  const int row = arrived.Mouse.Row - ScreenBounds.Y + 1;
  const int width = Width() - (VScroll.Visible && !ScrollOutside ? 1 : 0);
  if (column >= width) return;
  bool changed = false;
  // The header row selects nothing and keeps the selection.
  const int item_row = row - (ColumnCount > 0 ? 1 : 0);
  // The selection changes on release only. Example with a header: a release on screen row 3
  // selects top_index_ + 1. A release below the last item selects nothing and sets the index to
  // -1.
  if ((arrived.What & EventMouseUp) && item_row >= 1) {
    TListItem* item = ItemAfter(TopItem, item_row - 1);
    if (item != Selected) {
      Selected = item;
      SelectedIndex = item != nullptr ? top_index_ + item_row - 1 : -1;
      VScroll.Position = SelectedIndex + 1;
      changed = true;
    }
  }
  if (row != HoverRow || changed) {
    HoverRow = static_cast<std::int16_t>(row);
    Update();
  }
}

void TListView::Trigger() {
  // A list with its own command, or a trigger that is not a double click, triggers as usual; a
  // double click on a list without a command posts kCommandListViewDouble instead.
  if (Command != 0 || !DoubleClick) {
    TControl::Trigger();
  } else {
    PutCommand(kCommandListViewDouble, this);
  }
  DoubleClick = false;
}

void TListView::GetFocusCell(int& x, int& y) const {
  // A selection outside the visible rows puts the focus cell on the first item row.
  const std::int32_t row = SelectedIndex >= top_index_ && SelectedIndex < top_index_ + ItemRows()
                               ? SelectedIndex - top_index_
                               : 0;
  x = ScreenBounds.X;
  y = ScreenBounds.Y + (ColumnCount > 0 ? 1 : 0) + row;
}

void TListView::Notify() {
  PutCommand(kCommandListViewChange, this);
}

bool TListView::TakesKeys() const {
  // Once the keyboard has chosen a control, the keys are that control's: a list beside
  // it takes no Enter or arrow meant for the dialog or the control.
  return ApplicationFocus == nullptr || !ApplicationFocus->KeyFocus || IsFocused();
}

void TListView::HandleEvent(TEvent& e) {
  if (e.What == EventCommand && Enabled && Shown) {
    const std::uint16_t command = e.Message.Command;
    const bool keys = TakesKeys();
    // Enter and Return set DoubleClick first, so Trigger treats the key like a double click.
    if ((command == kCommandEnter || command == kCommandReturn) && keys) {
      ClearEvent(e);
      DoubleClick = true;
      Trigger();
    } else if (command == kCommandScrollBar &&
               FromEventReference(e.Message.Info()) == static_cast<const void*>(&VScroll)) {
      // Only a bar position that differs from the selection moves it, so a position set by
      // ShowSelectionOnBar changes nothing.
      if (VScroll.Position != SelectedIndex + 1) {
        SelectIndex(VScroll.Position - 1);
        ClearEvent(e);
        Notify();
      }
    } else if (const ViewMove move = NavigationOf(command); move != ViewMove::kNoMove && keys) {
      switch (move) {
        case ViewMove::kUp: MoveUp(true); break;
        case ViewMove::kDown: MoveDown(true); break;
        case ViewMove::kFirst: SelectFirst(); break;
        case ViewMove::kLast: SelectLast(); break;
        case ViewMove::kPageUp: PageUp(); break;
        case ViewMove::kPageDown: PageDown(); break;
        case ViewMove::kNoMove: break;
      }
      ClearEvent(e);
      Notify();
    }
  }
  // Every command, whether handled here or not, then goes on to TControl::HandleEvent.
  TControl::HandleEvent(e);
}

void TListView::Realign() {
  TControl::Realign();
  // The bar is laid out again after the base class has placed the control.
  UpdateLayout();
}

void TListView::SetDesignBounds(const TRect& rect) {
  TControl::SetDesignBounds(rect);
  UpdateLayout();
}

void TListView::Unlock() {
  if (!Locked) return;
  // Before unlocking, a top item is restored, and also the selection when one is required, since
  // AddItem skipped layout while locked.
  Refresh(!AllowNoSelection);
  TControl::Unlock();
}

void TListView::ApplyLanguage(TConfigFile& file) {
  TControl::ApplyLanguage(file);
  // Keys are the control's path followed by ".COLUMN.NONE" for the separator, cut to 80
  // characters, and ".COLUMN.0", ".COLUMN.1" and so on for the captions; the current values are
  // the defaults.
  const ShortText path = GetPath();
  ShortText key = path;
  AppendCapped(key, ".COLUMN.NONE");
  Separator = Truncate(file.GetValue(key, Separator), 80);
  for (int i = 0; i < ColumnCount; ++i) {
    key = path;
    AppendCapped(key, ".COLUMN.");
    AppendCapped(key, IntStr(i));
    Columns[i].Caption = NewHeapString(file.GetValue(key, HeapStringValue(Columns[i].Caption)));
  }
}

void TListView::ApplyTheme(TConfigFile& file) {
  TControl::ApplyTheme(file);
  // Theme keys carry no path: "COLORS.HEADER", "COLORS.COLUMNS", then for each column "COLUMN.i"
  // with ".COLOR", ".WIDTH" and ".ALIGN".
  std::int16_t header = static_cast<std::int16_t>(HeaderColor);
  file.GetIntegers("COLORS.HEADER", &header, 1);
  HeaderColor = static_cast<std::uint16_t>(header);
  ReadRowColors(file, "COLORS.COLUMNS", ItemColors);
  for (int i = 0; i < ColumnCount; ++i) {
    ShortText key("COLUMN.");
    AppendCapped(key, IntStr(i));
    TListColumn& c = Columns[i];
    ShortText k = key;
    AppendCapped(k, ".COLOR");
    ReadRowColors(file, k, c.Colors);
    k = key;
    AppendCapped(k, ".WIDTH");
    file.GetIntegers(k, &c.Width, 1);
    // The alignment is read as a 16-bit integer and stored in 8 bits.
    std::int16_t align = c.Align;
    k = key;
    AppendCapped(k, ".ALIGN");
    file.GetIntegers(k, &align, 1);
    c.Align = static_cast<std::uint8_t>(align);
  }
}

}  // namespace velkore
