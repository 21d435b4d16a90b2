/*
 * Shows a list of text lines from TopLine down and keeps TopIndex as the zero-based index of that
 * line. The bar, with a range of 1 to LastTop()+1, mirrors TopIndex plus one. Refresh attaches the
 * first line lazily and redoes the layout when the size or the line count has changed. Each scroll
 * moves TopLine and TopIndex together, then redraws and updates the bar. Moving the bar comes back
 * as a ScrollBar command that becomes ScrollTo.
 */
#include "text_view.h"

#include <algorithm>

#include "event_reference.h"
#include "list_view.h"
#include "text_screen.h"

namespace velkore {

TTextView::TTextView(TControl* owner, const ShortText& name) : TControl(owner, name) {
  VScroll.SetAutoDispose(false);
  VScroll.Outside = true;
}

TTextView::~TTextView() {
  TearDown();
}

ShortText TTextView::ClassName(const ShortText& query) const {
  return ClassNameOf<TControl>(*this, "TTextView", query);
}

void TTextView::Done() {
  // TopLine is cleared before the lines are done with, so it never points into them afterwards.
  TopLine = nullptr;
  Lines.Done();
  TControl::Done();
}

std::int16_t TTextView::Index() const {
  // Indexes above 32,767 do not fit the 16-bit result.
  return static_cast<std::int16_t>(TopIndex);
}

std::int32_t TTextView::LastTop() const {
  // For example, 50 lines in 10 rows give 40, and fewer lines than rows give 0.
  return std::max<std::int32_t>(Lines.Count - Height(), 0);
}

void TTextView::UpdateLayout() {
  BeginUpdate();
  LastBounds = Bounds;
  VScroll.SetMin(1);
  // For example, 50 lines in 10 rows give a bar range of 1 to 41.
  VScroll.SetMax(LastTop() + 1);
  VScroll.SetPosition(TopIndex + 1);
  VScroll.PlaceAlong(Width(), Height(), ScrollOutside);
  // The bar shows only when the lines do not all fit.
  VScroll.Visible = Height() < Lines.Count;
  if (!VScroll.Visible) VScroll.Hide();
  EndUpdate();
}

void TTextView::Refresh() {
  if (TopLine == nullptr) {
    TopLine = Lines.First;
    // An empty list leaves TopIndex at -1.
    TopIndex = TopLine != nullptr ? 0 : -1;
  }
  // The bar's Max is the highest top position, so that is what a current layout shows.
  if (Width() != LastBounds.Width || Height() != LastBounds.Height || VScroll.Max != LastTop() + 1)
    UpdateLayout();
}

void TTextView::DrawLine(const TListItem& line) {
  WritePlainRow(line, Separator);
}

void TTextView::Draw() {
  Refresh();
  TextAttr = static_cast<std::uint8_t>(Colors[kColorNormal]);
  ClrScr();
  // A bar drawn inside the view takes the last column from the text.
  const int width = Width() - (VScroll.Visible && !ScrollOutside ? 1 : 0);
  int row = 1;
  for (const TListItem* line = TopLine; line != nullptr && row <= Height(); line = line->Next, ++row) {
    // A line is drawn only where RowWindow accepts its row.
    if (RowWindow(*this, row, width)) DrawLine(*line);
  }
}

void TTextView::ShowTopOnBar() {
  VScroll.SetPosition(TopIndex + 1);
}

void TTextView::ScrollUp(bool redraw) {
  const std::int32_t before = TopIndex;
  // Refresh may attach the first line and change TopIndex, and that alone already needs a redraw.
  Refresh();
  if (TopIndex != before) Update();
  if (TopLine == nullptr || TopLine->Prev == nullptr) return;
  TopLine = TopLine->Prev;
  --TopIndex;
  // With redraw off, Steps does the drawing once for a whole run.
  if (!redraw) return;
  Update();
  ShowTopOnBar();
}

void TTextView::ScrollDown(bool redraw) {
  const std::int32_t before = TopIndex;
  Refresh();
  if (TopIndex != before) Update();
  // The top stops at LastTop, so the last line stays on the bottom row.
  if (TopLine == nullptr || TopLine->Next == nullptr || TopIndex >= LastTop()) return;
  TopLine = TopLine->Next;
  ++TopIndex;
  if (!redraw) return;
  Update();
  ShowTopOnBar();
}

void TTextView::Steps(int count, bool down) {
  BeginUpdate();
  for (int i = 0; i < count; ++i) down ? ScrollDown(false) : ScrollUp(false);
  Update();
  ShowTopOnBar();
  EndUpdate();
}

void TTextView::PageDown() {
  // A page keeps one line of overlap, and at least one step is always taken.
  Steps(std::max(Height() - 1, 1), true);
}
void TTextView::PageUp() {
  Steps(std::max(Height() - 1, 1), false);
}

void TTextView::ScrollToEnd() {
  ScrollTo(LastTop());
}
void TTextView::ScrollToStart() {
  ScrollTo(0);
}

void TTextView::ScrollTo(std::int32_t index) {
  if (index == TopIndex) return;
  Refresh();
  if (TopLine == nullptr) return;
  index = std::clamp<std::int32_t>(index, 0, LastTop());
  // ItemAt is given the current top and its index to find the line at the clamped index.
  TopLine = ItemAt(Lines, index, TopLine, TopIndex);
  TopIndex = index;
  Update();
  ShowTopOnBar();
}

void TTextView::SetScrollOutside(bool value) {
  if (ScrollOutside == value) return;
  ScrollOutside = value;
  UpdateLayout();
  Redraw();
}
bool TTextView::GetScrollOutside() const {
  return ScrollOutside;
}

void TTextView::AddLine(const ShortText& text) {
  auto* line = new TListItem(text);
  Lines.Add(line);
  // A line sorted in above the top one moves the top line's index.
  if (Lines.Sorted && TopLine != nullptr && line->Compare(*TopLine) < 0) ++TopIndex;
  // While Locked, the line is stored but nothing is laid out or drawn.
  if (Locked) return;
  Realign();
  Redraw();
}

void TTextView::SetSorted(bool value) {
  Lines.Sorted = value;
}

void TTextView::Clear() {
  TopLine = nullptr;
  // TopLine is dropped before the lines are cleared.
  Lines.Clear();
  TopIndex = -1;
  Realign();
  Redraw();
}

void TTextView::HandleEvent(TEvent& e) {
  if (e.What == EventCommand && Enabled && Shown) {
    const std::uint16_t command = e.Message.Command;
    if (command == kCommandScrollBar &&
        FromEventReference(e.Message.Info()) == static_cast<const void*>(&VScroll)) {
      // The bar's position is one-based. The event is cleared only when it moves the text, so an
      // unchanged one passes on.
      if (VScroll.Position != TopIndex + 1) {
        ScrollTo(VScroll.Position - 1);
        ClearEvent(e);
      }
    } else if (const ViewMove move = NavigationOf(command); move != ViewMove::kNoMove) {
      switch (move) {
        case ViewMove::kUp: ScrollUp(true); break;
        case ViewMove::kDown: ScrollDown(true); break;
        case ViewMove::kFirst: ScrollToStart(); break;
        case ViewMove::kLast: ScrollToEnd(); break;
        case ViewMove::kPageUp: PageUp(); break;
        case ViewMove::kPageDown: PageDown(); break;
        case ViewMove::kNoMove: break;
      }
      // Navigation commands are consumed even when the text is already at its edge.
      ClearEvent(e);
    }
  }
  // The base handler sees every event, whether it was cleared or not.
  TControl::HandleEvent(e);
}

void TTextView::SetDesignBounds(const TRect& rect) {
  TControl::SetDesignBounds(rect);
  // The bar is placed again whenever the bounds change.
  UpdateLayout();
}

}  // namespace velkore
