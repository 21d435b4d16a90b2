// The window front-end's cost per frame: a 720 x 400 text screen and a 320 x 200 mode 13h
// screen turned into the window's pixels (rendered, uploaded as a texture, scaled into the
// window and presented), on SDL's dummy video driver with its software renderer, so no X
// server is needed. Each iteration shows a changed picture, so every one is drawn.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

#include "pc_memory.h"
#include "screen_snapshot.h"
#include "sdl_front_end.h"
#include "text_screen.h"
#include "video_bios.h"

namespace {

using namespace velkore;

template <typename Change>
void ShowChangedFrames(benchmark::State& state, machine::ScreenSnapshot screen, Change change) {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  const auto window = machine::SdlFrontEnd::Open("BENCH", machine::AspectCorrection::kNone);
  if (!window) {
    state.SkipWithError("SDL's dummy video driver cannot be opened");
    return;
  }
  for (auto _ : state) {
    change(screen);
    window->Present(screen);
  }
}

void BM_SdlTextFrame(benchmark::State& state) {
  machine::video::PowerOn();
  StartTextScreen();
  for (int i = 0; i < 80 * 25; ++i) {
    TextAttr = static_cast<std::uint8_t>(0x10 * (i / 7 % 8) + i / 3 % 16);
    WriteChar(static_cast<char>(32 + i % 200));
  }
  ShowChangedFrames(state, machine::TakeSnapshot(),
                    [](machine::ScreenSnapshot& s) { ++s.cells[0]; });
}
BENCHMARK(BM_SdlTextFrame)->Unit(benchmark::kMicrosecond);

void BM_SdlMode13hFrame(benchmark::State& state) {
  machine::video::PowerOn();
  machine::video::SetMode(0x13);
  std::uint8_t* frame = machine::RealPointer(machine::kGraphicsSegment, 0);
  for (int i = 0; i < 320 * 200; ++i) frame[i] = static_cast<std::uint8_t>(i * 7 / 5);
  ShowChangedFrames(state, machine::TakeSnapshot(),
                    [](machine::ScreenSnapshot& s) { ++s.pixels[0]; });
}
BENCHMARK(BM_SdlMode13hFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
