// The screen the terminal benchmarks send: every cell a different character, colours
// changing every few cells; and one cell changed again and again on it.
#pragma once

#include <benchmark/benchmark.h>

#include <cstddef>

#include "screen_snapshot.h"
#include "text_screen.h"
#include "video_bios.h"

namespace velkore::bench {

// Fills the 80 x 25 text screen; `font` (16 rows a glyph) is loaded first when given.
inline void FillBusyScreen(const std::uint8_t* font = nullptr) {
  machine::video::PowerOn();
  StartTextScreen();
  if (font != nullptr) machine::video::LoadUserFont(font, 16, 256, 0, 0, true);
  for (int i = 0; i < 80 * 25; ++i) {
    TextAttr = static_cast<std::uint8_t>(0x10 * (i / 7 % 8) + i / 3 % 16);
    WriteChar(static_cast<char>(32 + i % 200));
  }
  GotoXY(1, 1);
}

// The bytes `writer` sends over the benchmark's iterations, each of which changes the
// character in the middle of the screen; only the writer's update is timed.
template <class Writer>
std::size_t BytesForOneChangedCell(benchmark::State& state, Writer& writer) {
  writer.Update(machine::TakeSnapshot());
  std::size_t bytes = 0;
  char c = 'a';
  for (auto _ : state) {
    state.PauseTiming();
    GotoXY(40, 12);
    TextAttr = 0x1E;
    WriteChar(c = c == 'a' ? 'b' : 'a');
    GotoXY(1, 1);
    const machine::ScreenSnapshot screen = machine::TakeSnapshot();
    state.ResumeTiming();
    bytes += writer.Update(screen).size();
  }
  return bytes;
}

}  // namespace velkore::bench
