// The example application's lists: a list view of many rows in two columns and a text
// view, both with their scroll bars, to try with the keys, the mouse and its wheel.
#pragma once

#include "list_view.h"
#include "text_view.h"

namespace velkore::winddemo {

class TDemoLists : public TControl {
 public:
  static constexpr int kRows = 1000;

  explicit TDemoLists(TControl* owner) : TControl(owner, "LISTS") {
    SetAutoDispose(false);
    for (TControl* part : std::initializer_list<TControl*>{&list_, &text_})
      part->SetAutoDispose(false);
    SetDesignBounds(TRect{3, 16, 76, 8});
    list_.SetHelp("A list: arrows, Page Up/Down, Home/End, click, wheel, drag the thumb");
    list_.SetDesignBounds(TRect{1, 1, 37, 8});
    list_.SetColumns(2);
    list_.Columns[0].Caption = NewHeapString("Item");
    list_.Columns[1].Caption = NewHeapString("Square");
    list_.Columns[1].Align = kAlignRight;
    list_.Lock();
    for (int i = 1; i <= kRows; ++i) {
      ShortText name("Item ");
      AppendCapped(name, IntStr(i));
      list_.AddItem(name)->Add(new TListItem(IntStr(i * i)));
    }
    list_.Unlock();
    text_.SetHelp("A text view: the same keys scroll it");
    text_.SetDesignBounds(TRect{40, 1, 37, 8});
    text_.Lock();
    for (int i = 1; i <= kRows; ++i) {
      ShortText line("Line ");
      AppendCapped(line, IntStr(i));
      AppendCapped(line, " of the text view");
      text_.AddLine(line);
    }
    text_.Unlock();
  }
  ~TDemoLists() override { TearDown(); }

 private:
  TListView list_{this, "LIST"};
  TTextView text_{this, "TEXT"};
};

}  // namespace velkore::winddemo
