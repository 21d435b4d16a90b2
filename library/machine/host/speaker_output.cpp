/*
 * Routes the PC speaker's frequency to one of three places chosen by the VPC_SOUND setting: the
 * host's sound device, nowhere, or a recording written to a file. StartSpeakerOutput picks the
 * place, SoundSpeaker sends each change there, and FinishSpeakerOutput writes the recording at the
 * end; all three share the one state object that Output returns.
 */
#include "speaker_output.h"

#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "display_settings.h"
#include "machine_clock.h"
#include "speaker_recording.h"
#include "window_module.h"

namespace velkore::machine {
namespace {

enum class SoundOutput { kHost, kOff, kRecording };

// The host's sound device, opened at the first sound so that a program that never beeps
// never loads the window module.
void SoundOnHost(double hertz) {
  static std::unique_ptr<HostSpeaker> speaker;
  static bool tried = false;
  if (!tried) {
    // Because this returns before tried is set, the first tone above zero opens the device.
    if (hertz <= 0) return;  // silence needs no device
    tried = true;
    speaker = OpenHostSpeaker();
  }
  if (speaker) speaker->Sound(hertz);
}

struct SpeakerOutput {
  SoundOutput sound = SoundOutput::kHost;
  std::function<void(double)> host = SoundOnHost;
  std::optional<SpeakerRecording> recording;
};

SpeakerOutput& Output() {
  static SpeakerOutput output;
  return output;
}

}  // namespace

void StartSpeakerOutput() {
  const std::string sound = display_settings::Get("VPC_SOUND");
  SpeakerOutput& o = Output();
  if (sound == "off") {
    o.sound = SoundOutput::kOff;
  } else if (sound.starts_with("wav:") && sound.size() > 4) {
    display_settings::RequireWritable("VPC_SOUND", sound.substr(4));
    o.sound = SoundOutput::kRecording;
    o.recording.emplace(sound.substr(4));
  } else if (!sound.empty() && sound != "on") {
    display_settings::Refuse("VPC_SOUND: \"" + sound + "\" is not on, off or wav:FILE");
  }
}

void SoundSpeaker(double hertz) {
  SpeakerOutput& o = Output();
  if (o.sound == SoundOutput::kRecording) {
    o.recording->Sound(hertz, clock::Now());
  } else if (o.sound == SoundOutput::kHost) {
    o.host(hertz);
  }
}

void HearSpeakerIn(std::function<void(double hertz)> speaker) {
  Output().host = std::move(speaker);
}

void FinishSpeakerOutput() {
  SpeakerOutput& o = Output();
  if (!o.recording) return;
  o.recording->Finish(clock::Now());
  // The reset makes a second call return at once, so the file is written only once.
  o.recording.reset();
}

}  // namespace velkore::machine
