// Where the PC speaker is heard, by VPC_SOUND: the host's sound device (on, the
// default; through the window module, loaded at the first sound), nowhere (off), or a
// WAV file (wav:FILE).
#pragma once

#include <functional>

namespace velkore::machine {

// Reads VPC_SOUND; a value it does not know refuses to start the program.
void StartSpeakerOutput();
// The speaker sounds at `hertz` (0: silent), heard where the setting says.
void SoundSpeaker(double hertz);
// Hears the speaker there instead of on the host's sound device (tests).
void HearSpeakerIn(std::function<void(double hertz)> speaker);
// Ends the WAV file, if one is written.
void FinishSpeakerOutput();

}  // namespace velkore::machine
