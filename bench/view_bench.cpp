// Keystroke to screen update in a list view of 65,535 items and a text view of 65,535
// lines: the command handled, the view drawn into the update bracket's screen copy and
// the copy put on the screen. Down and Up alternate (the two changed rows), End and Home
// alternate (the longest jump).
#include <benchmark/benchmark.h>

#include "list_view.h"
#include "machine.h"
#include "platform_start.h"
#include "text_view.h"

namespace {

using namespace velkore;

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

}  // namespace

BENCHMARK_MAIN();
