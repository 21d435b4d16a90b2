// The time to paint the example application's whole tree (winddemo): every control
// drawn into the update bracket's screen copy and the copy put on the screen, as a
// change of theme or a repaint after a resize does. A frame of the display is 14 ms.
#include <benchmark/benchmark.h>

#include "demo_application.h"
#include "machine.h"
#include "platform_start.h"
#include "text_screen.h"

namespace {

using namespace velkore;

void StartMachineOnce() {
  static bool started = false;
  if (started) return;
  started = true;
  static char name[] = "paint_bench";
  static char* argv[] = {name, nullptr};
  StartPlatform(1, argv, machine::DisplayUse::kFullScreen, false);
}

void BM_PaintWholeTree(benchmark::State& state) {
  StartMachineOnce();
  auto* application = new winddemo::TDemoApplication;
  application->Show();
  for (auto _ : state) application->Redraw();
  application->Hide();
  delete application;
}
BENCHMARK(BM_PaintWholeTree)->Unit(benchmark::kMicrosecond);

// Showing the tree from nothing: each control saves the cells under it and paints.
void BM_ShowAndHideWholeTree(benchmark::State& state) {
  StartMachineOnce();
  auto* application = new winddemo::TDemoApplication;
  for (auto _ : state) {
    application->Show();
    application->Hide();
  }
  delete application;
}
BENCHMARK(BM_ShowAndHideWholeTree)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
