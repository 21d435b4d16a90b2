// The PC speaker heard through the host's sound device: a square wave at the frequency
// timer channel 2 makes while the speaker is gated on. The device is opened at the first
// sound, not before, so a program that never beeps never touches the host's audio; when
// none can be opened the speaker stays silent and the program goes on. The wave has 16-bit
// samples at 4000 of 32767, and its phase runs on across buffers and notes, so a change
// of note makes no click.
#pragma once

#include <SDL.h>

#include <atomic>

#include "window_module.h"

namespace velkore::machine {

class SdlSpeaker : public HostSpeaker {
 public:
  SdlSpeaker() = default;
  SdlSpeaker(const SdlSpeaker&) = delete;
  SdlSpeaker& operator=(const SdlSpeaker&) = delete;
  ~SdlSpeaker() override;

  // Sounds `hertz` from now on; 0 is silence, which pauses the device so that a silent
  // speaker costs nothing.
  void Sound(double hertz) override;

 private:
  bool Open();
  static void Fill(void* self, Uint8* stream, int length);

  enum class DeviceState { kUntried, kOpen, kUnavailable };
  DeviceState state_ = DeviceState::kUntried;
  SDL_AudioDeviceID device_ = 0;
  int sample_rate_ = 0;
  // Shared with the device's callback thread.
  std::atomic<double> hertz_{0};
  double phase_ = 0;  // the callback's own: where in the wave's period the next sample is
};

}  // namespace velkore::machine
