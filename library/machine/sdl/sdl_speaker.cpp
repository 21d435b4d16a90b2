#include "sdl_speaker.h"

#include <fcntl.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>

namespace velkore::machine {
namespace {

// Loud enough to hear, far from the full scale a square wave would blast out.
constexpr std::int16_t kAmplitude = 4000;
// About 12 ms at 44.1 kHz: a new note is heard within a frame or so.
constexpr Uint16 kBufferSamples = 512;

// While SDL looks for a sound device, the sound libraries it tries print their
// complaints (ALSA: no card, no default device) on standard error; a machine without
// sound is no error to the user, so standard error goes to /dev/null meanwhile.
class QuietStandardError {
 public:
  QuietStandardError() : saved_(dup(STDERR_FILENO)) {
    const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (saved_ >= 0 && null >= 0) dup2(null, STDERR_FILENO);
    if (null >= 0) close(null);
  }
  QuietStandardError(const QuietStandardError&) = delete;
  QuietStandardError& operator=(const QuietStandardError&) = delete;
  ~QuietStandardError() {
    if (saved_ < 0) return;
    dup2(saved_, STDERR_FILENO);
    close(saved_);
  }

 private:
  int saved_;
};

}  // namespace

SdlSpeaker::~SdlSpeaker() {
  if (state_ != DeviceState::kOpen) return;
  SDL_CloseAudioDevice(device_);
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool SdlSpeaker::Open() {
  if (state_ == DeviceState::kUntried) {
    state_ = DeviceState::kUnavailable;
    const QuietStandardError quiet;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    SDL_AudioSpec wanted{}, got{};
    wanted.freq = 44100;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = 1;
    wanted.samples = kBufferSamples;
    wanted.callback = Fill;
    wanted.userdata = this;
    device_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, &got, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (device_ == 0) {
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
      return false;
    }
    sample_rate_ = got.freq;
    state_ = DeviceState::kOpen;
  }
  return state_ == DeviceState::kOpen;
}

void SdlSpeaker::Sound(double hertz) {
  if (hertz <= 0 && state_ != DeviceState::kOpen) return;  // silence needs no device
  if (!Open()) return;
  hertz_.store(hertz > 0 ? hertz : 0);
  SDL_PauseAudioDevice(device_, hertz > 0 ? 0 : 1);
}

// The device's thread asks for samples. The phase runs on from one buffer and one note
// to the next, so a change of frequency makes no click.
void SdlSpeaker::Fill(void* self, Uint8* stream, int length) {
  auto& speaker = *static_cast<SdlSpeaker*>(self);
  auto* samples = reinterpret_cast<std::int16_t*>(stream);
  const int count = length / static_cast<int>(sizeof(std::int16_t));
  const double step = speaker.hertz_.load() / speaker.sample_rate_;
  for (int i = 0; i < count; ++i) {
    samples[i] = speaker.phase_ < 0.5 ? kAmplitude : -kAmplitude;
    speaker.phase_ = std::fmod(speaker.phase_ + step, 1.0);
  }
}

}  // namespace velkore::machine
