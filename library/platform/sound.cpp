#include "sound.h"

#include <algorithm>

#include "events.h"
#include "exit_chain.h"
#include "interrupt_time.h"
#include "ports.h"
#include "timer.h"
#include "timer_reads.h"

namespace velkore {
namespace {

constexpr int kTimerInput = 1193180;
constexpr int kLowestFrequency = 19;  // the smallest whose divisor fits 16 bits
constexpr std::uint32_t kMillisecondsPerTick = 55;

struct Player {
  bool enabled = true;
  bool playing = false;
  ShortText remaining;
};

Player& ThePlayer() {
  static Player player;
  return player;
}

void SetDivisor(std::uint16_t divisor) {
  machine::ports::Out(0x43, 0xB6);  // channel 2, low then high byte, square wave
  machine::ports::Out(0x42, static_cast<std::uint8_t>(divisor & 0xFF));
  machine::ports::Out(0x42, static_cast<std::uint8_t>(divisor >> 8));
}

}  // namespace

void StartSound() {
  ThePlayer() = Player{};
  AddExitStep(NoSound);
}

void Sound(int frequency) {
  if (frequency <= 0) {
    NoSound();
    return;
  }
  // Above the timer's input frequency the divisor would be 0, which counts 65536.
  const int divisor = std::max(kTimerInput / std::max(frequency, kLowestFrequency), 1);
  SetDivisor(static_cast<std::uint16_t>(divisor));
  machine::ports::Out(0x61, 3);  // speaker gate and data on
}

void NoSound() {
  machine::ports::Out(0x61, static_cast<std::uint8_t>((machine::ports::In(0x61) & 0xFD) | 0x01));
  SetDivisor(0);
}

void PlayTones(const ShortText& tones) {
  Player& player = ThePlayer();
  NoSound();
  player.remaining = tones;
  PutSystemEvent(kToneEvent, 0);
  player.playing = true;
}

void ToneStep() {
  Player& player = ThePlayer();
  player.playing = false;
  if (player.remaining.Length() == 0 || !player.enabled) {
    NoSound();
    return;
  }
  ShortText duration = Trim(SplitFirst(ShortText(","), player.remaining));
  const ShortText frequency = Trim(SplitFirst(ShortText(":"), duration));
  duration = Trim(duration);
  if (frequency.Length() == 0 || duration.Length() == 0) {
    NoSound();
    return;
  }
  Sound(StrToInt(frequency));
  // A negative length counts as none: the next note follows at once.
  const auto ticks = static_cast<std::uint32_t>(std::max<int>(StrToInt(duration), 0));
  PostDelayedSystem(kToneEvent, 0, ticks * kMillisecondsPerTick);
  player.playing = true;
}

bool SoundEnabled() {
  return ThePlayer().enabled;
}

bool TonePlaying() {
  return ThePlayer().playing && ThePlayer().enabled;
}

void DisableSound() {
  Player& player = ThePlayer();
  if (player.playing) NoSound();
  player.enabled = false;
  player.playing = false;
}

void Delay(std::uint16_t ms) {
  machine::timer::CancelEventWait();
  machine::timer::StartEventWait(std::uint32_t{ms} * 1024);
  while (!machine::timer::EventWaitOver()) {
    if (IdleHook != nullptr) IdleHook();
    // An idle step that returns at once (input waiting, no idling) must not spin: the
    // real-time clock's interrupt at the wait's end wakes the processor.
    if (!machine::timer::EventWaitOver()) machine::SleepUntilNextEdge(machine::timer::EventWaitEnd());
  }
  machine::timer::CancelEventWait();
}

}  // namespace velkore
