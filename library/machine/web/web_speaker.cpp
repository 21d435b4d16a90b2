#include "web_speaker.h"

#include <emscripten.h>

EM_JS(void, web_sound, (double hertz), {
  var AudioContext = window.AudioContext || window.webkitAudioContext;
  if (!AudioContext) return;
  var speaker = Module.webSpeaker;
  if (!speaker) {
    if (hertz <= 0) return;
    // A browser lets no sound out before the user's first gesture on the page and warns
    // of every try: until then the speaker stays silent (a start tune is not heard).
    if (navigator.userActivation && !navigator.userActivation.hasBeenActive) return;
    var context = new AudioContext();
    var gain = context.createGain();
    gain.gain.value = 0.12;
    gain.connect(context.destination);
    speaker = Module.webSpeaker = {context: context, gain: gain, wave: null};
  }
  if (speaker.context.state === "suspended") speaker.context.resume();
  if (hertz <= 0) {
    if (speaker.wave) speaker.wave.stop();
    speaker.wave = null;
    return;
  }
  if (!speaker.wave) {
    speaker.wave = speaker.context.createOscillator();
    speaker.wave.type = "square";
    speaker.wave.connect(speaker.gain);
    speaker.wave.frequency.value = hertz;
    speaker.wave.start();
  } else {
    speaker.wave.frequency.setValueAtTime(hertz, speaker.context.currentTime);
  }
});

namespace velkore::machine {

WebSpeaker::~WebSpeaker() {
  web_sound(0);
}

void WebSpeaker::Sound(double hertz) {
  web_sound(hertz);
}

}  // namespace velkore::machine
