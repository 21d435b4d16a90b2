// The window front-end's cost of drawing, on SDL's dummy video driver so no X server is
// needed: a changed 720 x 400 text screen and a changed 320 x 200 mode 13h screen
// (rendered, compared with the picture drawn before, scaled into the window's memory
// where they differ), and a blink turn of a text screen's cursor, the one picture an idle
// program draws.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <thread>

#include "machine_clock.h"
#include "pc_memory.h"
#include "screen_snapshot.h"
#include "sdl_front_end.h"
#include "text_screen.h"
#include "video_bios.h"

namespace {

using namespace velkore;

std::unique_ptr<machine::SdlFrontEnd> OpenWindow(benchmark::State& state) {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  std::string why_not;
  auto window = machine::SdlFrontEnd::Open("BENCH", machine::AspectCorrection::kNone, why_not);
  if (!window) state.SkipWithError(why_not.c_str());
  return window;
}

// Every iteration shows a changed screen, so every one is drawn.
template <typename Change>
void ShowChangedFrames(benchmark::State& state, machine::ScreenSnapshot screen, Change change) {
  const auto window = OpenWindow(state);
  if (!window) return;
  for (auto _ : state) {
    change(screen);
    window->Present(screen);
  }
}

void FillTextScreen() {
  machine::video::PowerOn();
  StartTextScreen();
  for (int i = 0; i < 80 * 25; ++i) {
    TextAttr = static_cast<std::uint8_t>(0x10 * (i / 7 % 8) + i / 3 % 16);
    WriteChar(static_cast<char>(32 + i % 200));
  }
}

// Every character of the screen changes, so the whole picture is drawn.
void BM_SdlTextFrame(benchmark::State& state) {
  FillTextScreen();
  ShowChangedFrames(state, machine::TakeSnapshot(), [](machine::ScreenSnapshot& s) {
    for (std::size_t i = 0; i < 80 * 25; ++i) s.cells[i] ^= 1;
  });
}
BENCHMARK(BM_SdlTextFrame)->Unit(benchmark::kMicrosecond);

void BM_SdlMode13hFrame(benchmark::State& state) {
  machine::video::PowerOn();
  machine::video::SetMode(0x13);
  std::uint8_t* frame = machine::RealPointer(machine::kGraphicsSegment, 0);
  for (int i = 0; i < 320 * 200; ++i) frame[i] = static_cast<std::uint8_t>(i * 7 / 5);
  ShowChangedFrames(state, machine::TakeSnapshot(), [](machine::ScreenSnapshot& s) {
    for (std::uint8_t& pixel : s.pixels) ++pixel;
  });
}
BENCHMARK(BM_SdlMode13hFrame)->Unit(benchmark::kMicrosecond);

// Sleeps until the cursor's blink phase next turns.
void AwaitBlinkTurn() {
  namespace clock = machine::clock;
  const std::int64_t frame = clock::FramesAt(clock::Now());
  const std::int64_t turn = (frame / machine::kCursorBlinkFrames + 1) * machine::kCursorBlinkFrames;
  std::this_thread::sleep_until(clock::HostTimeAt(clock::FrameStart(turn)));
}

// The same screen shown again a cursor phase later: the cursor's cell is drawn. Both
// phases are rendered before the timing starts, as an idle program has them after its
// first second; only the iterations that turned the phase are timed.
void BM_SdlBlinkTurn(benchmark::State& state) {
  FillTextScreen();
  GotoXY(40, 12);
  const machine::ScreenSnapshot screen = machine::TakeSnapshot();
  const auto window = OpenWindow(state);
  if (!window) return;
  for (int phase = 0; phase < 2; ++phase) {
    AwaitBlinkTurn();
    window->Present(screen);
  }
  for (auto _ : state) {
    state.PauseTiming();
    AwaitBlinkTurn();
    state.ResumeTiming();
    window->Present(screen);
  }
}
BENCHMARK(BM_SdlBlinkTurn)->Unit(benchmark::kMicrosecond)->Iterations(20);

}  // namespace

BENCHMARK_MAIN();
