// TListView: rows of items, one selected, with a vertical scroll bar of its own when
// they do not fit; optionally in columns under a header row. Items are list items: the
// name is the first text of a row, the children's names the further ones. The keys of
// the key map (Up, Down, Home, End, Page Up, Page Down) move the selection, the mouse
// selects a row on release, Enter or a double click chooses it, and the scroll bar's
// thumb can be dragged. The mouse wheel arrives as Up and Down commands (see events.h).
//
// The selection keeps its index beside its item and the view its top row's index, so
// moving, paging and jumping in a list of 65,535 items never counts the list again: a
// jump walks only from the nearest of the ends, the top row and the selection. A click
// on the header row selects nothing; the header cuts each caption to its column, as the
// rows are, so a column of width 0 shows nothing.
#pragma once

#include <cstdint>

#include "command_names.h"
#include "control.h"
#include "scroll_bar.h"

namespace velkore {

// A row's drawing state, the argument of DrawItem and GetItemColor.
inline constexpr int kRowDisabled = -1;
inline constexpr int kRowNormal = 0;
inline constexpr int kRowHover = 1;
inline constexpr int kRowPressed = 2;
inline constexpr int kRowSelected = 3;

// Where the selected colour sits among the five row colours; the first four are the
// control's colour states.
inline constexpr int kRowColorSelected = 4;

// The five row colours from a control's: hover lights the row in the text's colour
// (only three bits of it as background while bit 7 blinks), selected shows the text's
// colour as a bar with bright text, pressed the same bar with bright blue text.
void DeriveRowColors(const std::uint16_t (&control)[5], std::uint16_t (&row)[5]);
// Which of the five row colours a drawing state takes.
int RowColorSlot(int state);
// Five row colours from a theme key of the open section, kept where it gives none.
void ReadRowColors(TConfigFile& file, const ShortText& key, std::uint16_t (&colors)[5]);

enum ColumnAlign : std::uint8_t { kAlignLeft, kAlignCenter, kAlignRight };

struct TListColumn {
  std::int16_t Width = 0;
  // Normal, disabled, hover, pressed, selected.
  std::uint16_t Colors[5] = {};
  HeapString Caption;
  std::uint8_t Align = kAlignLeft;
};

// The navigation a command asks of a view, or kNoMove.
enum class ViewMove { kNoMove, kUp, kDown, kFirst, kLast, kPageUp, kPageDown };
ViewMove NavigationOf(std::uint16_t command);

// The text window over row `row` (1-based) of `control`, `width` cells wide, clipped to
// the screen; false when the row lies off it.
bool RowWindow(const TControl& control, int row, int width);
// A row without columns: the name, then each child's name after the separator while
// more than one cell remains.
void WritePlainRow(const TListItem& item, const ShortText& separator);

class TListView : public TControl {
 public:
  TListView(TControl* owner, const ShortText& name);
  ~TListView() override;

  ShortText ClassName(const ShortText& query) const override;
  void Done() override;
  // The selected index; an index beyond 32,767 does not fit the list item's 16-bit
  // answer, so code that must see all of them reads SelectedIndex.
  std::int16_t Index() const override;
  void HandleEvent(TEvent& e) override;
  void HandleMouse(TEvent& e) override;
  void Realign() override;
  void Trigger() override;
  void Unlock() override;
  void SetDesignBounds(const TRect& rect) override;
  void Draw() override;
  void ApplyLanguage(TConfigFile& file) override;
  void ApplyTheme(TConfigFile& file) override;

  // Slots after those of TControl.
  virtual void UpdateLayout();
  virtual void Refresh(bool force);
  virtual void SetColumns(int count);
  virtual void DrawHeader();
  virtual void DrawItem(const TListItem& item, int state);
  virtual std::uint8_t GetItemColor(const TListItem* item, int column, int state) const;
  virtual void MoveDown(bool redraw);
  virtual void MoveUp(bool redraw);
  virtual void PageDown();
  virtual void PageUp();
  virtual void SelectLast();
  virtual void SelectFirst();
  virtual void SelectIndex(std::int32_t index);
  virtual void SetScrollOutside(bool value);
  virtual bool GetScrollOutside() const;
  virtual TListItem* AddItem(const ShortText& name);
  virtual void SetSorted(bool value);
  virtual void SelectName(const ShortText& name);
  virtual TListItem* GetSelected() const;
  void Clear() override;
  // The selected row's first cell (the first row's without a selection).
  void GetFocusCell(int& x, int& y) const override;
  virtual void SetAllowNoSelection(bool value);
  virtual bool GetAllowNoSelection() const;
  virtual void RemoveItem(TListItem* item);

  // The rows items take: the height less the header row.
  int ItemRows() const;
  std::int32_t GetTopIndex() const { return top_index_; }

  TRect LastBounds;
  bool DoubleClick = false;
  std::int16_t HoverRow = -1;
  bool ScrollOutside = false;
  bool AllowNoSelection = true;
  TListColumn* Columns = nullptr;
  std::int16_t ColumnCount = 0;
  std::uint16_t ItemColors[5] = {};
  std::uint16_t HeaderColor = 0;
  TListItem Items{"ITEMS"};
  TScrollBar VScroll{this, "VScroll"};
  ShortText Separator{" "};
  TListItem* TopItem = nullptr;
  TListItem* Selected = nullptr;
  // 32 bits: a list holds up to 65,535 items, beyond what a signed 16-bit index holds.
  std::int32_t SelectedIndex = -1;

 private:
  void FreeColumns();
  // Selected := the item at `index` (-1 none), the top row following as single steps
  // would move it; walks from the nearest known item.
  void Select(std::int32_t index);
  void MoveTopTo(std::int32_t index);
  void ShowSelectionOnBar();
  // Whether the list takes Enter and the moving keys now.
  bool TakesKeys() const;
  void Steps(int count, bool down);
  void Notify();
  // The index of TopItem, kept as it moves.
  std::int32_t top_index_ = 0;
};

// The item `index` places after (or before, when negative) `from`; null past the ends.
TListItem* ItemAfter(TListItem* from, std::int32_t index);
// The item at `index` of `list`, walked to from the nearest of its ends and of `known`
// (whose index is `known_index`).
TListItem* ItemAt(const TListItem& list, std::int32_t index, TListItem* known,
                  std::int32_t known_index);

}  // namespace velkore
