// LIFESAV's generation computed flat out over the whole 320 x 200 picture: the figure
// that says how far above the display's 70 frames a second the automaton could run.
#include <benchmark/benchmark.h>

#include "life_saver.h"
#include "machine.h"
#include "mode13.h"
#include "object.h"
#include "random_numbers.h"

namespace {

using namespace velkore;

void LifeGeneration(benchmark::State& state) {
  machine::ResetMachineForTests();
  StartHeapAccounting();
  auto* saver = new TLifeSaver;
  RandSeed = 1;
  for (int i = 0; i < kPicturePixels; ++i) saver->WorkBuffer[i] = 0;
  for (int i = 0; i < 8; ++i) saver->Seed();  // a busy screen: a few hundred squares
  for (auto _ : state) {
    saver->Generation();
    benchmark::ClobberMemory();
  }
  state.counters["generations_per_second"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  delete saver;
}
BENCHMARK(LifeGeneration)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
