// The PC speaker: tunes written as tone strings ("frequency:ticks" notes separated by
// ","; frequency 0 is a rest, a tick about 55 ms) played from the event queue, so a
// program goes on taking input while a tune sounds; the raw speaker; a millisecond delay.
//
// A tune runs on system event 11: PlayTones posts the first, and the program calls
// ToneStep for every system event 11 it takes; each step sounds one note and schedules
// the next event for the note's length (a negative length counts as none).
#pragma once

#include <cstdint>

#include "short_text.h"

namespace velkore {

inline constexpr std::uint16_t kToneEvent = 11;

// The player's start-up: sound enabled, nothing playing, its exit step (silencing the
// speaker) at the head of the exit chain.
void StartSound();

void PlayTones(const ShortText& tones);
void ToneStep();
bool SoundEnabled();
// A note or rest is under way and sound is enabled.
bool TonePlaying();
// Silences the speaker when a tune plays, and plays nothing any more.
void DisableSound();

// A square wave of `frequency` hertz; frequencies from 1 to 18 hertz, which the timer
// cannot divide down to, sound as its lowest, 19 hertz; above 1193180 hertz as the
// highest. 0 or less is silence.
void Sound(int frequency);
void NoSound();

// Waits ms x 1.024 milliseconds (a BIOS event wait, interrupt 15h AH=83h), running the
// idle step meanwhile; the wait's end wakes a halted processor as the real-time clock's
// interrupt would.
void Delay(std::uint16_t ms);

}  // namespace velkore
