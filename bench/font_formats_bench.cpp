// FONTCONV's conversions in memory, each way, on one 256-glyph 8x16 font: a console font
// of the machine (Uni2-VGA16, with its Unicode table) when installed, else made-up glyphs.
#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>

#include "bdf_font.h"
#include "font_sheet.h"
#include "gzip_data.h"
#include "psf_font.h"

namespace velkore::fonts {
namespace {

// Benchmarks font conversions in memory on three lazily built statics: the gzipped console font as
// read from disk, or, when that read gives no bytes, a PSF2 of made-up glyphs gzipped; those bytes
// unpacked; and the parsed font with its header lines replaced. Each benchmark reaches them
// through the accessors, so the first use builds a value and later uses share it. AsBytes views a
// string's bytes without copying them.
std::span<const std::uint8_t> AsBytes(const std::string& bytes) {
  return {reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()};
}

// A missing or unreadable file leaves `read` empty, so the made-up font is used: 4,096 bytes, 256
// glyphs of 16 rows, each byte i * 7 cut to eight bits (i = 40 gives 280, stored as 24).
const std::string& CompressedPsf() {
  static const std::string bytes = [] {
    std::ifstream file("/usr/share/consolefonts/Uni2-VGA16.psf.gz", std::ios::binary);
    std::string read{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    if (!read.empty()) return read;
    FontFileParts made;
    made.header = {kGlyphWidth, 16};
    for (int i = 0; i < 4096; ++i) made.bitmap.push_back(static_cast<std::uint8_t>(i * 7));
    return Gzip(WritePsf(made, PsfVersion::kPsf2));
  }();
  return bytes;
}

// Neither Gunzip's result nor its error text is checked; `content` is returned as it stands.
const std::string& Psf() {
  static const std::string bytes = [] {
    std::string content, error;
    Gunzip(AsBytes(CompressedPsf()), 1 << 20, content, error);
    return content;
  }();
  return bytes;
}

// The lines the PSF read gave are replaced with two fixed ones, so the writers get the same lines
// whichever source was used.
const FontFileParts& Font() {
  static const FontFileParts font = [] {
    FontFileParts read = ReadPsf(AsBytes(Psf())).font;
    read.lines = {"TITLE=Bench", "COPYRIGHT=Nobody"};
    return read;
  }();
  return font;
}

// The static compressed bytes are built in the first iteration; `content` and `error` are declared
// once and passed again each time.
void BM_GunzipConsoleFont(benchmark::State& state) {
  std::string content, error;
  for (auto _ : state)
    benchmark::DoNotOptimize(Gunzip(AsBytes(CompressedPsf()), 1 << 20, content, error));
}
BENCHMARK(BM_GunzipConsoleFont)->Unit(benchmark::kMicrosecond);

void BM_ReadPsfThroughTable(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(ReadPsf(AsBytes(Psf())));
}
BENCHMARK(BM_ReadPsfThroughTable)->Unit(benchmark::kMicrosecond);

void BM_WritePsf2(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(WritePsf(Font(), PsfVersion::kPsf2));
}
BENCHMARK(BM_WritePsf2)->Unit(benchmark::kMicrosecond);

void BM_WriteBdf(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(WriteBdf(Font(), "BENCH"));
}
BENCHMARK(BM_WriteBdf)->Unit(benchmark::kMicrosecond);

// The BDF text is written once before the loop, so only parsing is timed.
void BM_ReadBdf(benchmark::State& state) {
  const std::string bdf = WriteBdf(Font(), "BENCH");
  for (auto _ : state) benchmark::DoNotOptimize(ReadBdf(AsBytes(bdf)));
}
BENCHMARK(BM_ReadBdf)->Unit(benchmark::kMicrosecond);

// Both drawing the labelled sheet and encoding it as PNG are timed.
void BM_LabelledSheetAsPng(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(machine::EncodePng(FontSheet(Font(), true)));
}
BENCHMARK(BM_LabelledSheetAsPng)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace velkore::fonts

BENCHMARK_MAIN();
