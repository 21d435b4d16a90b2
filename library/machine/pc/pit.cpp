/*
 * Models three timer channels without running counters: completing a reload stamps the machine
 * clock's time, and each read derives the count from the time elapsed since then at kTimerInputHz.
 * Port 43h commands set a channel's access and mode or latch its count; ports 40h–42h then take or
 * give bytes in that access order, with a flip-flop for low-then-high. Channel 2's reload and port
 * 61h together decide the speaker frequency, which reaches the host only when it changes. All
 * state lives in one static Chip that PowerOn resets.
 */
#include "pit.h"

#include <array>

#include "host_link.h"
#include "machine_clock.h"

namespace velkore::machine::pit {
namespace {

constexpr int kChannels = 3;
constexpr std::uint8_t kAccessLatch = 0, kAccessLow = 1, kAccessHigh = 2, kAccessBoth = 3;
constexpr std::uint8_t kSquareWave = 3;
constexpr std::int64_t kRefreshNs = 15'085;  // one memory refresh cycle

struct Channel {
  std::uint8_t access = kAccessBoth;
  std::uint8_t mode = kSquareWave;
  std::uint16_t reload = 0;  // 0 counts 65536
  std::int64_t loaded_ns = 0;  // when counting began
  bool write_high_next = false, read_high_next = false;
  bool latched = false;
  std::uint16_t latch = 0;
};

struct Chip {
  std::array<Channel, kChannels> channels;
  std::uint8_t port61 = 0;
  double sounding = 0;  // what the front-end was last told
};

Chip& TheChip() {
  static Chip chip;
  return chip;
}

std::int64_t Period(const Channel& c) {
  return c.reload == 0 ? 65536 : c.reload;
}

// Input clock counts since the channel was loaded.
std::int64_t CountsSince(const Channel& c) {
  const std::int64_t ns = clock::Now() - c.loaded_ns;
  // Whole seconds and the remainder are scaled separately so nanoseconds times the input rate
  // cannot overflow on long runs: 2.5e9 ns gives 2 x rate plus 500,000,000 x rate / 1e9.
  return ns / 1'000'000'000 * clock::kTimerInputHz +
         ns % 1'000'000'000 * clock::kTimerInputHz / 1'000'000'000;
}

std::uint16_t CurrentCount(const Channel& c) {
  // A square wave counts down by two each input clock, twice per period.
  const std::int64_t step = c.mode == kSquareWave ? 2 : 1;
  const std::int64_t period = Period(c);
  // Square wave, reload 1000, 300 input clocks: done = 600, count 400. With done 0 and period
  // 65536 the cast gives 0.
  const std::int64_t done = CountsSince(c) * step % period;
  return static_cast<std::uint16_t>(period - done);
}

bool Channel2Output() {
  const Channel& c = TheChip().channels[2];
  // High for the first half of each period of the square wave.
  return CountsSince(c) % Period(c) < Period(c) / 2;
}

void UpdateSpeaker() {
  Chip& chip = TheChip();
  const double frequency = SpeakerFrequency();
  // Writes that leave the frequency unchanged do not reach the host.
  if (frequency == chip.sounding) return;
  chip.sounding = frequency;
  host_link::SoundSpeaker(frequency);
}

}  // namespace

void WriteCommand(std::uint8_t command) {
  const int channel = command >> 6;
  if (channel >= kChannels) return;  // the read-back command of the 8254 is not modelled
  Channel& c = TheChip().channels[static_cast<std::size_t>(channel)];
  const std::uint8_t access = command >> 4 & 3;
  // A latch freezes the count until it is read, and the next read starts with the low byte.
  if (access == kAccessLatch) {
    c.latch = CurrentCount(c);
    c.latched = true;
    c.read_high_next = false;
    return;
  }
  c.access = access;
  c.mode = command >> 1 & 7;
  if (c.mode > 5) c.mode -= 4;  // modes 6 and 7 are 2 and 3
  // Reprogramming drops any latch and resets both flip-flops, but keeps reload and loaded_ns, so
  // the old count runs on until a new reload completes.
  c.write_high_next = c.read_high_next = false;
  c.latched = false;
}

void WriteCounter(int channel, std::uint8_t value) {
  if (channel < 0 || channel >= kChannels) return;
  Channel& c = TheChip().channels[static_cast<std::size_t>(channel)];
  bool complete = true;
  switch (c.access) {
    case kAccessLow:
      c.reload = value;
      break;
    case kAccessHigh:
      c.reload = static_cast<std::uint16_t>(value << 8);
      break;
    default:
      if (!c.write_high_next) {
        // Low byte first: writing 9Ch then 2Eh leaves 2E9Ch. The first byte returns without
        // restarting the count.
        c.reload = static_cast<std::uint16_t>((c.reload & 0xFF00) | value);
        complete = false;
      } else {
        c.reload = static_cast<std::uint16_t>((c.reload & 0x00FF) | value << 8);
      }
      c.write_high_next = !c.write_high_next;
      break;
  }
  if (!complete) return;
  // Counting restarts only once the whole reload value is in.
  c.loaded_ns = clock::Now();
  if (channel == 2) UpdateSpeaker();
}

std::uint8_t ReadCounter(int channel) {
  if (channel < 0 || channel >= kChannels) return 0xFF;
  Channel& c = TheChip().channels[static_cast<std::size_t>(channel)];
  // A latched value is returned until it has been read out completely.
  const std::uint16_t count = c.latched ? c.latch : CurrentCount(c);
  bool high = c.access == kAccessHigh;
  if (c.access == kAccessBoth) {
    high = c.read_high_next;
    c.read_high_next = !c.read_high_next;
    if (high) c.latched = false;  // the latch holds until both bytes are read
  } else {
    c.latched = false;
  }
  return static_cast<std::uint8_t>(high ? count >> 8 : count & 0xFF);
}

void WriteSpeakerControl(std::uint8_t value) {
  TheChip().port61 = value;
  UpdateSpeaker();
}

std::uint8_t ReadSpeakerControl() {
  const Chip& chip = TheChip();
  // Only the low four bits written are read back; bits 4 and 5 come from the clock and channel 2.
  std::uint8_t value = chip.port61 & 0x0F;
  // Bit 4 flips every kRefreshNs of machine time.
  if (clock::Now() / kRefreshNs % 2 != 0) value |= 0x10;
  if (Channel2Output()) value |= 0x20;
  return value;
}

double SpeakerFrequency() {
  const Chip& chip = TheChip();
  // Both bit 0 (gate) and bit 1 (speaker) must be set: 01h alone gives silence.
  if ((chip.port61 & 3) != 3) return 0;
  return static_cast<double>(clock::kTimerInputHz) / static_cast<double>(Period(chip.channels[2]));
}

void PowerOn() {
  // The host is told directly because, with sounding back at 0 and the frequency 0, UpdateSpeaker
  // would send nothing.
  TheChip() = Chip{};
  host_link::SoundSpeaker(0);
}

}  // namespace velkore::machine::pit
