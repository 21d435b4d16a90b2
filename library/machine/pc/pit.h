// The 8253/8254 programmable interval timer and the speaker behind port 61h. Channel 0
// drives the tick (its count is read back from the machine's clock); channel 2, gated by
// port 61h bit 0 and passed to the speaker by bit 1, makes the speaker's square wave.
#pragma once

#include <cstdint>

namespace velkore::machine::pit {

// Port 43h: the mode/command register (channel in bits 7-6, access in 5-4: 0 latches
// the count, 1 low byte, 2 high byte, 3 low then high; mode in bits 3-1).
void WriteCommand(std::uint8_t command);
// Ports 40h-42h.
void WriteCounter(int channel, std::uint8_t value);
std::uint8_t ReadCounter(int channel);

// Port 61h: bit 0 gates channel 2, bit 1 passes its output to the speaker. Reading
// gives back those bits, bit 4 the memory refresh toggle (every 15 microseconds) and
// bit 5 channel 2's output.
void WriteSpeakerControl(std::uint8_t value);
std::uint8_t ReadSpeakerControl();

// What the speaker plays: the frequency of channel 2's square wave while it is gated
// and passed on, else 0.
double SpeakerFrequency();

// Every channel and port 61h as at power-on: counts of 65536, the speaker off.
void PowerOn();

}  // namespace velkore::machine::pit
