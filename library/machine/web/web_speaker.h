// The PC speaker heard through the page's Web Audio: a square wave at the frequency
// timer channel 2 makes while the speaker is gated on, its loudness kept low. Browsers
// let a page sound only after the user touched it: the first sounds before that are
// silent, as a muted speaker's.
#pragma once

#include "window_module.h"

namespace velkore::machine {

class WebSpeaker : public HostSpeaker {
 public:
  ~WebSpeaker() override;
  // Sounds `hertz` from now on; 0 is silence, which stops the oscillator.
  void Sound(double hertz) override;
};

}  // namespace velkore::machine
