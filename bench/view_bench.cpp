// Keystroke to screen update in a list view of 65,535 items and a text view of 65,535
// lines: the command handled, the view drawn into the update bracket's screen copy and
// the copy put on the screen. Down and Up alternate (the two changed rows), End and Home
// alternate (the longest jump).
//
// And the terminal's traffic for one user action: the bytes the terminal front-end sends
// (truecolor and 16 colours) for one Down key in the list, and for the focus moving
// between two buttons of a dialog under the pointer. Beside each: the cells that
// changed, the rows they lie on, and the changed cells' own minimal stream in 16
// colours (per run of changed cells on a row: one cursor move, a colour change where
// the attribute changes, the characters), an estimate of the floor any terminal writer
// needs for the change.
#include <benchmark/benchmark.h>

#include <set>
#include <string>

#include "ansi_screen_writer.h"
#include "application.h"
#include "cp437.h"
#include "dialog.h"
#include "list_view.h"
#include "machine.h"
#include "platform_start.h"
#include "screen_snapshot.h"
#include "text_screen.h"
#include "text_view.h"

namespace {

using namespace velkore;
using machine::AnsiScreenWriter;
using machine::ColorDepth;
using machine::ScreenSnapshot;

constexpr int kEntries = 65535;

void StartMachineOnce() {
  static bool started = false;
  if (started) return;
  started = true;
  static char name[] = "view_bench";
  static char* argv[] = {name, nullptr};
  StartPlatform(1, argv, machine::DisplayUse::kFullScreen, false);
}

class Root : public TControl {
 public:
  Root() : TControl(nullptr, "ROOT") { SetDesignBounds(TRect{1, 1, 80, 25}); }
  ~Root() override { TearDown(); }
};

void Send(TControl& root, std::uint16_t command) {
  TEvent e;
  e.What = EventCommand;
  e.Message = TCommandEventData{command, 0, 0};
  root.DispatchEvent(e);
}

template <class View, class FillOne>
void RunKeys(benchmark::State& state, FillOne&& fill_one, std::uint16_t there,
             std::uint16_t back) {
  StartMachineOnce();
  auto* root = new Root;
  auto* view = new View(root, "VIEW");
  view->SetDesignBounds(TRect{5, 3, 60, 20});
  view->Lock();
  for (int i = 0; i < kEntries; ++i) fill_one(*view, IntStr(i));
  view->Unlock();
  root->Show();
  Send(*root, kCommandDown);
  bool forth = true;
  for (auto _ : state) {
    Send(*root, forth ? there : back);
    forth = !forth;
    ClearEvents();  // the list's reports; taking them would idle to the next tick
  }
  delete root;
  ReleaseUpdateBuffer();
}

void AddItem(TListView& view, const ShortText& text) {
  view.AddItem(text);
}
void AddLine(TTextView& view, const ShortText& text) {
  view.AddLine(text);
}

void BM_ListViewDownUp(benchmark::State& state) {
  RunKeys<TListView>(state, AddItem, kCommandDown, kCommandUp);
}
BENCHMARK(BM_ListViewDownUp)->Unit(benchmark::kMicrosecond);

void BM_ListViewEndHome(benchmark::State& state) {
  RunKeys<TListView>(state, AddItem, kCommandTextEnd, kCommandTextStart);
}
BENCHMARK(BM_ListViewEndHome)->Unit(benchmark::kMicrosecond);

void BM_TextViewDownUp(benchmark::State& state) {
  RunKeys<TTextView>(state, AddLine, kCommandDown, kCommandUp);
}
BENCHMARK(BM_TextViewDownUp)->Unit(benchmark::kMicrosecond);

void BM_TextViewEndHome(benchmark::State& state) {
  RunKeys<TTextView>(state, AddLine, kCommandTextEnd, kCommandTextStart);
}
BENCHMARK(BM_TextViewEndHome)->Unit(benchmark::kMicrosecond);

// --- Terminal bytes ------------------------------------------------------------------

ColorDepth DepthOf(const benchmark::State& state) {
  return state.range(0) == 0 ? ColorDepth::kTrueColor : ColorDepth::kSixteen;
}

// "ESC [ fg ; bg m" with the colour numbers of 16 colours: 90-97 for a bright
// foreground, 100-107 for a bright background.
int SgrBytes(std::uint8_t attribute) {
  return 5 + 2 + ((attribute & 0x80) != 0 ? 3 : 2);
}

int MoveBytes(int row, int column) {
  return static_cast<int>(4 + std::to_string(row).size() + std::to_string(column).size());
}

struct Change {
  int cells = 0;
  std::set<int> rows;
  int floor_bytes = 0;
};

Change Compare(const ScreenSnapshot& before, const ScreenSnapshot& after) {
  Change change;
  for (int row = 0; row < after.rows; ++row) {
    int previous_attribute = -1;
    bool in_run = false;
    for (int column = 0; column < after.columns; ++column) {
      const std::size_t at = static_cast<std::size_t>(row * after.columns + column);
      const std::uint16_t cell = after.cells[at];
      if (cell == before.cells[at]) {
        in_run = false;
        continue;
      }
      ++change.cells;
      change.rows.insert(row + 1);
      const int attribute = cell >> 8;
      if (!in_run) change.floor_bytes += MoveBytes(row + 1, column + 1);
      if (!in_run || attribute != previous_attribute)
        change.floor_bytes += SgrBytes(static_cast<std::uint8_t>(attribute));
      change.floor_bytes +=
          static_cast<int>(machine::Cp437ToUtf8(static_cast<std::uint8_t>(cell & 0xFF)).size());
      previous_attribute = attribute;
      in_run = true;
    }
  }
  return change;
}

// Runs `act` (which alternates between two states) and reports the bytes per action
// and the change it made to the screen.
template <class Act>
void MeasureActions(benchmark::State& state, Act&& act) {
  AnsiScreenWriter writer(DepthOf(state));
  ScreenSnapshot shown = machine::TakeSnapshot();
  writer.Update(shown);
  std::size_t bytes = 0;
  Change total;
  for (auto _ : state) {
    act();
    const ScreenSnapshot now = machine::TakeSnapshot();
    bytes += writer.Update(now).size();
    state.PauseTiming();
    const Change change = Compare(shown, now);
    total.cells += change.cells;
    total.floor_bytes += change.floor_bytes;
    total.rows.insert(change.rows.begin(), change.rows.end());
    shown = now;
    state.ResumeTiming();
  }
  const auto per = [&state](double value) {
    return value / static_cast<double>(state.iterations());
  };
  state.counters["bytes"] = per(static_cast<double>(bytes));
  state.counters["changed_cells"] = per(total.cells);
  state.counters["rows_touched"] = static_cast<double>(total.rows.size());
  state.counters["floor_bytes_16"] = per(total.floor_bytes);
  state.SetLabel(state.range(0) == 0 ? "truecolor" : "16 colours");
}

// Down and Up in the middle of the view: the selection bar moves between two rows and
// the view does not scroll.
void BM_ListViewDownBytes(benchmark::State& state) {
  StartMachineOnce();
  auto* root = new Root;
  TextAttr = 0x1F;
  auto* list = new TListView(root, "LIST");
  list->SetDesignBounds(TRect{5, 3, 60, 20});
  list->Lock();
  for (int i = 0; i < kEntries; ++i) list->AddItem(IntStr(i));
  list->Unlock();
  root->Show();
  for (int i = 0; i < 10; ++i) Send(*root, kCommandDown);
  bool down = true;
  MeasureActions(state, [&] {
    Send(*root, down ? kCommandDown : kCommandUp);
    down = !down;
    ClearEvents();  // the list's reports
  });
  delete root;
  ReleaseUpdateBuffer();
}
BENCHMARK(BM_ListViewDownBytes)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

TEvent PointerAt(int column, int row) {
  TEvent e;
  e.What = EventMouseMove;
  e.Mouse =
      TMouseEventData{0, 0, static_cast<std::uint8_t>(column), static_cast<std::uint8_t>(row), 0};
  return e;
}

// The pointer going from one button of a dialog to the other: the first loses its hover
// colour, the second takes it.
void BM_DialogFocusMoveBytes(benchmark::State& state) {
  StartMachineOnce();
  auto* application = new TApplication(nullptr, "APP");
  application->SetDesignBounds(TRect{1, 1, 80, 25});
  application->Show();
  auto* dialog = new TDialog(application, "DIALOG");
  dialog->SetDesignBounds(TRect{1, 1, 44, 8});
  for (const auto& [name, x] : {std::pair<const char*, int>{"OK", 8}, {"CANCEL", 24}}) {
    auto* button = new TButton(dialog, name);
    button->Caption = name;
    button->SetColor(0x2F);
    button->SetDesignBounds(TRect{static_cast<std::int16_t>(x), 4, 10, 1});
  }
  dialog->Visible = true;
  dialog->Show();
  // The buttons' cells on the screen: the dialog's client area starts inside its frame.
  const int row = dialog->ScreenBounds.Y + 1 + 3;
  const int ok = dialog->ScreenBounds.X + 1 + 8;
  const int cancel = dialog->ScreenBounds.X + 1 + 24;
  TEvent start = PointerAt(ok, row);
  application->DispatchEvent(start);
  bool to_cancel = true;
  MeasureActions(state, [&] {
    TEvent e = PointerAt(to_cancel ? cancel : ok, row);
    application->DispatchEvent(e);
    to_cancel = !to_cancel;
    ClearEvents();
  });
  application->SetFocused(nullptr);
  delete application;
  ReleaseUpdateBuffer();
}
BENCHMARK(BM_DialogFocusMoveBytes)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
