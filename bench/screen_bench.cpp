// The terminal front-end's traffic and the cost of a PNG frame: bytes sent for one
// changed cell, for a changed row and for a full repaint of 80 x 25, in both colour
// depths; and the time to render a frame to pixels and to a PNG file.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "ansi_screen_writer.h"
#include "busy_screen.h"
#include "screen_snapshot.h"
#include "text_screen.h"
#include "video_bios.h"

namespace {

using namespace velkore;
using machine::AnsiScreenWriter;
using machine::ColorDepth;

using bench::FillBusyScreen;

// Measures the terminal writer's output for three kinds of change to the busy screen, and the time
// to turn the screen into pixels and into a PNG file. Each terminal benchmark runs twice, Arg 0
// for truecolor and Arg 1 for 16 colours; DepthOf maps the argument to the writer's depth, and
// ReportBytes divides the summed Update lengths by the iterations and labels the result with the
// depth. Where only a difference should count, the writer is first given the screen once, untimed.
ColorDepth DepthOf(const benchmark::State& state) {
  return state.range(0) == 0 ? ColorDepth::kTrueColor : ColorDepth::kSixteen;
}

void ReportBytes(benchmark::State& state, std::size_t bytes, std::int64_t updates) {
  state.counters["bytes_per_update"] = static_cast<double>(bytes) / static_cast<double>(updates);
  state.SetLabel(state.range(0) == 0 ? "truecolor" : "16 colours");
}

void BM_TerminalOneChangedCell(benchmark::State& state) {
  FillBusyScreen();
  AnsiScreenWriter writer(DepthOf(state));
  const std::size_t bytes = bench::BytesForOneChangedCell(state, writer);
  ReportBytes(state, bytes, state.iterations());
}
BENCHMARK(BM_TerminalOneChangedCell)->Arg(0)->Arg(1);

// Each round rewrites row 12 with letters and colours shifted by the round, so every cell differs
// from the round before: cell 0 is 'B' on 0x1F in round 1, 'C' on 0x2F in round 2.
void BM_TerminalChangedRow(benchmark::State& state) {
  FillBusyScreen();
  AnsiScreenWriter writer(DepthOf(state));
  writer.Update(machine::TakeSnapshot());
  std::size_t bytes = 0;
  int round = 0;
  for (auto _ : state) {
    state.PauseTiming();
    GotoXY(1, 12);
    ++round;
    for (int x = 0; x < 80; ++x) {
      TextAttr = static_cast<std::uint8_t>(0x10 * ((x / 10 + round) % 8) + 0x0F);
      WriteChar(static_cast<char>('A' + (x + round) % 26));
    }
    // The cursor goes back to 1,1 before the snapshot, so only the row's cells differ from what
    // the writer last sent.
    GotoXY(1, 1);
    const machine::ScreenSnapshot screen = machine::TakeSnapshot();
    state.ResumeTiming();
    bytes += writer.Update(screen).size();
  }
  ReportBytes(state, bytes, state.iterations());
}
BENCHMARK(BM_TerminalChangedRow)->Arg(0)->Arg(1);

// Invalidate before each Update makes the writer send the same snapshot again in full, so every
// iteration is a whole repaint.
void BM_TerminalFullRepaint(benchmark::State& state) {
  FillBusyScreen();
  AnsiScreenWriter writer(DepthOf(state));
  const machine::ScreenSnapshot screen = machine::TakeSnapshot();
  std::size_t bytes = 0;
  for (auto _ : state) {
    writer.Invalidate();
    bytes += writer.Update(screen).size();
  }
  ReportBytes(state, bytes, state.iterations());
}
BENCHMARK(BM_TerminalFullRepaint)->Arg(0)->Arg(1);

// Only rendering is timed; DoNotOptimize keeps the result from being discarded.
void BM_RenderPicture(benchmark::State& state) {
  FillBusyScreen();
  const machine::ScreenSnapshot screen = machine::TakeSnapshot();
  for (auto _ : state) benchmark::DoNotOptimize(machine::RenderPicture(screen));
}
BENCHMARK(BM_RenderPicture)->Unit(benchmark::kMillisecond);

// Snapshot, render and write are all timed; the file is overwritten each iteration and removed
// after the loop.
void BM_FrameToPngFile(benchmark::State& state) {
  FillBusyScreen();
  const std::string path = (std::filesystem::temp_directory_path() / "screen_bench.png").string();
  for (auto _ : state) {
    const machine::ScreenSnapshot screen = machine::TakeSnapshot();
    machine::WritePng(machine::RenderPicture(screen), path);
  }
  std::remove(path.c_str());
}
BENCHMARK(BM_FrameToPngFile)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
