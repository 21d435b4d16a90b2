// Pictures sent as sixel images to a terminal that shows them: the bytes and time for
// one full 720 x 400 text frame (a busy screen in a user font), for one changed character
// cell after it, and for a mode 13h frame changed all over (as LIFESAV's are), scaled
// to 80 x 25 cells of 9 x 16 pixels; and the whole start-up question to a terminal that
// never answers.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

#include "busy_screen.h"
#include "pc_memory.h"
#include "rom_fonts.h"
#include "screen_snapshot.h"
#include "terminal_picture.h"
#include "terminal_probe.h"
#include "text_screen.h"
#include "video_bios.h"

namespace {

using namespace velkore;
using machine::TerminalImages;
using machine::TerminalPictureWriter;

constexpr int kCellWidth = 9, kCellHeight = 16;

// A busy screen in a font of the program's (the ROM's with every glyph's top line set).
void FillBusyScreen() {
  std::vector<std::uint8_t> font(machine::kRomFont8x16.begin(), machine::kRomFont8x16.end());
  for (std::size_t i = 0; i < font.size(); i += 16) font[i] = 0xFF;
  bench::FillBusyScreen(font.data());
}

TerminalPictureWriter SixelWriter() {
  TerminalPictureWriter writer(TerminalImages::kSixel, kCellWidth, kCellHeight);
  writer.SetTerminalSize(80, 26);
  return writer;
}

void ReportBytes(benchmark::State& state, std::size_t bytes) {
  state.counters["bytes_per_update"] =
      static_cast<double>(bytes) / static_cast<double>(state.iterations());
}

void BM_SixelFullTextFrame(benchmark::State& state) {
  FillBusyScreen();
  const machine::ScreenSnapshot screen = machine::TakeSnapshot();
  std::size_t bytes = 0;
  for (auto _ : state) {
    TerminalPictureWriter writer = SixelWriter();
    bytes += writer.Update(screen).size();
  }
  ReportBytes(state, bytes);
}
BENCHMARK(BM_SixelFullTextFrame)->Unit(benchmark::kMillisecond);

void BM_SixelOneChangedCell(benchmark::State& state) {
  FillBusyScreen();
  TerminalPictureWriter writer = SixelWriter();
  ReportBytes(state, bench::BytesForOneChangedCell(state, writer));
}
BENCHMARK(BM_SixelOneChangedCell)->Unit(benchmark::kMillisecond);

// Mode 13h with a few hundred scattered pixels turned on and off each frame.
void BM_SixelGraphicsFrame(benchmark::State& state) {
  machine::video::PowerOn();
  machine::video::SetMode(0x13);
  TerminalPictureWriter writer = SixelWriter();
  writer.Update(machine::TakeSnapshot());
  std::size_t bytes = 0;
  unsigned seed = 1;
  for (auto _ : state) {
    state.PauseTiming();
    for (int i = 0; i < 400; ++i) {
      seed = seed * 1103515245 + 12345;
      const auto at = static_cast<std::uint16_t>(seed >> 8 & 0xFFFF) % 64000;
      machine::PokeByte(0xA000, at, machine::PeekByte(0xA000, at) ^ 4);
    }
    const machine::ScreenSnapshot screen = machine::TakeSnapshot();
    state.ResumeTiming();
    bytes += writer.Update(screen).size();
  }
  ReportBytes(state, bytes);
}
BENCHMARK(BM_SixelGraphicsFrame)->Unit(benchmark::kMillisecond);

// The probe of a terminal that never answers: the time limit, and no more.
void BM_ProbeOfASilentTerminal(benchmark::State& state) {
  int questions[2], answers[2];
  if (pipe(questions) != 0 || pipe(answers) != 0) {
    state.SkipWithError("no pipes");
    return;
  }
  for (auto _ : state) {
    std::string typed;
    machine::ProbeTerminalPixels(answers[0], questions[1], std::chrono::milliseconds(80), typed);
    state.PauseTiming();
    char drained[256];
    read(questions[0], drained, sizeof drained);
    state.ResumeTiming();
  }
  for (const int fd : {questions[0], questions[1], answers[0], answers[1]}) close(fd);
}
BENCHMARK(BM_ProbeOfASilentTerminal)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
