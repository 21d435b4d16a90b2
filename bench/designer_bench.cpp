// GLYFORGE's editor: the time to handle one click that toggles a pixel (the event
// through the tree, the bit, the pixel redrawn) and the terminal bytes it costs; and
// the time and terminal bytes of opening the preview (the font made the text font, the
// table of 256 characters drawn) and of the whole preview ended by a key. And the memory
// the undo history holds after 1,000 pixel toggles and after 100 whole-font operations
// on an 8x16 font: as the history counts it, and as the host's heap grew.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <functional>

#include "ansi_screen_writer.h"
#include "font_designer.h"
#include "platform_start.h"
#include "screen_snapshot.h"
#include "text_screen.h"

namespace {

using namespace velkore;
using machine::AnsiScreenWriter;
using machine::ColorDepth;

void StartMachineOnce() {
  static bool started = false;
  if (started) return;
  started = true;
  static char name[] = "designer_bench";
  static char* argv[] = {name, nullptr};
  StartPlatform(1, argv, machine::DisplayUse::kFullScreen, false);
}

// The designer shown with a new 8x16 font copied from the ROM, letter A in the editor.
TFontDesigner* ShownDesigner() {
  StartMachineOnce();
  auto* designer = new TFontDesigner("");
  designer->PlayStartTone = false;
  designer->PlayEndTone = false;
  designer->ConfigFile.SetAutoAdd(true);
  designer->ConfigFile.OpenSection("DISPLAY");
  designer->ConfigFile.SetValue("USE_FADER", "FALSE");
  designer->ConfigFile.SetValue("DELAY", "0");
  designer->Show();
  designer->Editor->NewFont(16, true, false);
  designer->UpdateButtons();
  designer->Redraw();
  return designer;
}

void Dispatch(TControl& root, std::uint16_t what, int x, int y) {
  TEvent e;
  e.What = what;
  e.Mouse = TMouseEventData{0, 0, static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y), 0};
  root.DispatchEvent(e);
}

void BM_PixelToggle(benchmark::State& state) {
  TFontDesigner* designer = ShownDesigner();
  const TRect& grid = designer->Editor->ScreenBounds;
  const int x = grid.X + 1 + 2 * 3, y = grid.Y + 1 + 5;
  Dispatch(*designer, EventMouseMove, x, y);
  AnsiScreenWriter writer(ColorDepth::kTrueColor);
  writer.Update(machine::TakeSnapshot());
  std::size_t bytes = 0;
  for (auto _ : state) {
    Dispatch(*designer, EventMouseDown, x, y);
    Dispatch(*designer, EventMouseUp, x, y);
    state.PauseTiming();
    bytes += writer.Update(machine::TakeSnapshot()).size();
    state.ResumeTiming();
  }
  state.counters["terminal_bytes_per_toggle"] =
      static_cast<double>(bytes) / static_cast<double>(state.iterations());
  delete designer;
}
BENCHMARK(BM_PixelToggle)->Unit(benchmark::kMicrosecond);

void BM_OpenPreview(benchmark::State& state) {
  TFontDesigner* designer = ShownDesigner();
  AnsiScreenWriter writer(ColorDepth::kTrueColor);
  std::size_t bytes = 0;
  for (auto _ : state) {
    state.PauseTiming();
    designer->Editor->Font.SetActive(false);
    designer->Redraw();
    writer.Update(machine::TakeSnapshot());
    state.ResumeTiming();
    designer->Editor->ShowTable(false);
    state.PauseTiming();
    bytes += writer.Update(machine::TakeSnapshot()).size();
    state.ResumeTiming();
  }
  state.counters["terminal_bytes_to_open"] =
      static_cast<double>(bytes) / static_cast<double>(state.iterations());
  designer->Editor->Font.SetActive(false);
  delete designer;
}
BENCHMARK(BM_OpenPreview)->Unit(benchmark::kMicrosecond);

void BM_WholePreviewEndedByAKey(benchmark::State& state) {
  TFontDesigner* designer = ShownDesigner();
  for (auto _ : state) {
    TEvent key;
    key.What = EventKey;
    key.Keyboard.Key = 'x';
    PutEvent(key);
    designer->Editor->Demo();
  }
  delete designer;
}
BENCHMARK(BM_WholePreviewEndedByAKey)->Unit(benchmark::kMicrosecond);

// Runs `changes` on a fresh history each iteration; the memory it then holds as counters.
void MeasureHistory(benchmark::State& state, const std::function<void(TFontEdit&)>& changes) {
  TFontDesigner* designer = ShownDesigner();
  TFontEdit& editor = *designer->Editor;
  std::size_t history_bytes = 0, heap_bytes = 0, steps = 0;
  for (auto _ : state) {
    state.PauseTiming();
    editor.NewFont(16, true, false);
    editor.StartHistory();
    const std::size_t heap_before = mallinfo2().uordblks;
    state.ResumeTiming();
    changes(editor);
    state.PauseTiming();
    history_bytes = editor.History().Bytes();
    heap_bytes = mallinfo2().uordblks - heap_before;
    steps = editor.History().Steps();
    state.ResumeTiming();
  }
  state.counters["history_bytes"] = static_cast<double>(history_bytes);
  state.counters["heap_bytes"] = static_cast<double>(heap_bytes);
  state.counters["steps"] = static_cast<double>(steps);
  delete designer;
}

// Pixels all over the font, one undo step each.
void BM_HistoryOfAThousandPixelToggles(benchmark::State& state) {
  MeasureHistory(state, [](TFontEdit& editor) {
    for (int i = 0; i < 1000; ++i) {
      editor.CurrentChar = static_cast<std::int16_t>(i * 7 % 256);
      editor.TogglePixel(i % 16, i % 8);
    }
  });
}
BENCHMARK(BM_HistoryOfAThousandPixelToggles)->Unit(benchmark::kMicrosecond);

// Resize, stretch and New in turn, each step keeping the other font.
void BM_HistoryOfAHundredWholeFontOperations(benchmark::State& state) {
  MeasureHistory(state, [](TFontEdit& editor) {
    for (int i = 0; i < 100; ++i) {
      switch (i % 4) {
        case 0: editor.ResizeFont(14); break;
        case 1: editor.ResizeFont(16); break;
        case 2: editor.StretchFont(12); break;
        default: editor.NewFont(16, true, false); break;
      }
    }
  });
}
BENCHMARK(BM_HistoryOfAHundredWholeFontOperations)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
