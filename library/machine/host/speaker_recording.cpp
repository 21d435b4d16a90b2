#include "speaker_recording.h"

#include <cmath>
#include <cstdio>
#include <utility>

#include "host_write.h"
#include "little_endian.h"

namespace velkore::machine {
namespace {

constexpr std::uint32_t kSampleRate = 22050;
constexpr std::uint8_t kSilence = 128, kHigh = 192, kLow = 64;

}  // namespace

SpeakerRecording::SpeakerRecording(std::string path) : path_(std::move(path)) {}

void SpeakerRecording::Sound(double hertz, std::int64_t machine_ns) {
  if (start_ns_ < 0) {
    if (hertz == 0) return;  // silence before the first note is not recorded
    start_ns_ = machine_ns;
  }
  changes_.push_back({machine_ns, hertz});
}

bool SpeakerRecording::Finish(std::int64_t machine_ns) {
  std::string samples;
  if (start_ns_ >= 0) {
    const auto count = static_cast<std::size_t>((machine_ns - start_ns_) * kSampleRate / 1'000'000'000);
    samples.reserve(count);
    double phase = 0;
    std::size_t change = 0;
    double hertz = 0;
    for (std::size_t n = 0; n < count; ++n) {
      const std::int64_t at = start_ns_ + static_cast<std::int64_t>(n) * 1'000'000'000 / kSampleRate;
      while (change < changes_.size() && changes_[change].at_ns <= at) hertz = changes_[change++].hertz;
      if (hertz <= 0) {
        samples += static_cast<char>(kSilence);
        continue;
      }
      // The phase runs on through a change of frequency, as the timer's output does.
      phase = std::fmod(phase + hertz / kSampleRate, 1.0);
      samples += static_cast<char>(phase < 0.5 ? kHigh : kLow);
    }
  }
  std::string file = "RIFF";
  AppendLittleEndian(file, static_cast<std::uint32_t>(36 + samples.size()), 4);
  file += "WAVEfmt ";
  AppendLittleEndian(file, 16, 4);           // the format chunk's size
  AppendLittleEndian(file, 1, 2);            // PCM
  AppendLittleEndian(file, 1, 2);            // mono
  AppendLittleEndian(file, kSampleRate, 4);  // samples a second
  AppendLittleEndian(file, kSampleRate, 4);  // bytes a second
  AppendLittleEndian(file, 1, 2);            // bytes a sample
  AppendLittleEndian(file, 8, 2);            // bits a sample
  file += "data";
  AppendLittleEndian(file, static_cast<std::uint32_t>(samples.size()), 4);
  file += samples;
  if (!WriteHostFile(path_, file)) {
    std::fprintf(stderr, "VPC_SOUND: cannot write \"%s\"\n", path_.c_str());
    return false;
  }
  return true;
}

}  // namespace velkore::machine
