// FormatText on the texts the font designer redraws after every key, and WildMatch on
// full-length names, the worst case of the resource commands.
#include <benchmark/benchmark.h>

#include <string>

#include "format_text.h"
#include "short_text.h"

namespace {

using velkore::FormatArg;
using velkore::ShortText;

void BM_FormatText(benchmark::State& state, const char* format, std::vector<FormatArg> args) {
  const ShortText format_text(format);
  for (auto _ : state) benchmark::DoNotOptimize(velkore::FormatText(format_text, args));
}

BENCHMARK_CAPTURE(BM_FormatText, width_label, "0[Z2]; Width: %0", {8});
BENCHMARK_CAPTURE(BM_FormatText, size_label, "0;  Size: %0", {4096});
BENCHMARK_CAPTURE(BM_FormatText, ascii_label, "0[X1];ASCII: \"%0\"", {"A"});
BENCHMARK_CAPTURE(BM_FormatText, code_label, "0[Z2];VALUE: 0x%0h", {ShortText("41")});
BENCHMARK_CAPTURE(BM_FormatText, file_date, "0[X3.2],1[L2],2[Z2];%1/%2/%0", {1994, 3, 7});
BENCHMARK_CAPTURE(BM_FormatText, file_time, "0[Z2],1[L2],2[Z2],3[Z2],4{a,p};%1:%2%4",
                  {15, 3, 7, 9, true});
BENCHMARK_CAPTURE(BM_FormatText, help_line,
                  "5;\"%0\" Button: Selects the character after the current one for editing.",
                  {0, 0, 0, 0, 0, "Next"});

void BM_WildMatch(benchmark::State& state, std::string pattern, std::string text) {
  const ShortText pattern_text(pattern);
  const ShortText text_text(text);
  for (auto _ : state) benchmark::DoNotOptimize(velkore::WildMatch(pattern_text, text_text));
}

const std::string kAs = std::string(254, 'A') + "B";

std::string Alternating(int count, const std::string& unit) {
  std::string result;
  for (int i = 0; i < count; ++i) result += unit;
  return result;
}

BENCHMARK_CAPTURE(BM_WildMatch, equal_255, kAs, kAs);
BENCHMARK_CAPTURE(BM_WildMatch, question_marks_255, std::string(255, '?'), kAs);
BENCHMARK_CAPTURE(BM_WildMatch, star_tail_255, "*B", kAs);
// 127 single-letter segments, each found at once.
BENCHMARK_CAPTURE(BM_WildMatch, many_stars_255, Alternating(127, "A*") + "B", kAs);
// Long segments that almost match at every place: the most work one search can cost.
BENCHMARK_CAPTURE(BM_WildMatch, near_misses_255, "*" + std::string(100, 'A') + "C*B", kAs);
BENCHMARK_CAPTURE(BM_WildMatch, near_miss_segments_255,
                  Alternating(8, "*" + std::string(30, 'A')) + "C*", kAs);

}  // namespace

BENCHMARK_MAIN();
