// TTextView: lines of text scrolled by a vertical scroll bar of its own, without a
// selection. The navigation commands of a list view scroll it (the mouse wheel arrives
// as Up and Down), and the thumb can be dragged. The top line's index is kept as it
// moves, so a text of 65,535 lines scrolls and jumps without counting its lines.
#pragma once

#include <cstdint>

#include "control.h"
#include "scroll_bar.h"

namespace velkore {

class TTextView : public TControl {
 public:
  TTextView(TControl* owner, const ShortText& name);
  ~TTextView() override;

  ShortText ClassName(const ShortText& query) const override;
  void Done() override;
  // The top line's index; see TListView::Index for indexes beyond 32,767.
  std::int16_t Index() const override;
  void HandleEvent(TEvent& e) override;
  void SetDesignBounds(const TRect& rect) override;
  void Draw() override;

  // Slots after those of TControl.
  virtual void UpdateLayout();
  virtual void Refresh();
  virtual void DrawLine(const TListItem& line);
  virtual void ScrollDown(bool redraw);
  virtual void ScrollUp(bool redraw);
  virtual void PageDown();
  virtual void PageUp();
  virtual void ScrollToEnd();
  virtual void ScrollToStart();
  virtual void ScrollTo(std::int32_t index);
  virtual void SetScrollOutside(bool value);
  virtual bool GetScrollOutside() const;
  virtual void AddLine(const ShortText& text);
  virtual void SetSorted(bool value);
  void Clear() override;

  // The highest top index: the last line stays on the bottom row.
  std::int32_t LastTop() const;

  TRect LastBounds;
  bool ScrollOutside = false;
  TListItem Lines{"ITEMS"};
  TScrollBar VScroll{this, "VScroll"};
  TListItem* TopLine = nullptr;
  // 32 bits, as a list view's selection: up to 65,535 lines.
  std::int32_t TopIndex = -1;
  ShortText Separator{" "};

 private:
  void ShowTopOnBar();
  void Steps(int count, bool down);
};

}  // namespace velkore
