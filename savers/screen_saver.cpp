#include "screen_saver.h"

#include <algorithm>

#include "accounted_heap.h"
#include "exit_chain.h"
#include "machine_services.h"
#include "platform_state.h"
#include "text_screen.h"
#include "timer_reads.h"

namespace velkore {

std::uint16_t WarmUpTicks = 0;
std::uint32_t LastWarmUpTick = 0;

namespace {

constexpr int kOutOfMemory = 8;

// The copy of the text screen that Run gives back at the end. Not enough memory for it
// ends the program before anything on the screen has changed.
std::uint8_t* SaveScreenCells() {
  const int size = ScreenBytes();
  if (LargestBlockNow() < size) Halt(kOutOfMemory);
  auto* copy = static_cast<std::uint8_t*>(machine::HeapAllocate(static_cast<std::size_t>(size)));
  if (copy == nullptr) Halt(kOutOfMemory);
  SetDrawTarget(copy);
  CopyFromScreen();
  SetDrawTarget(nullptr);
  return copy;
}

void RestoreScreenCells(std::uint8_t* copy) {
  SetDrawTarget(copy);
  CopyToScreen();
  SetDrawTarget(nullptr);
  machine::HeapFree(copy);
}

// Any input after the warm-up; closing the window (the Quit command) at any time, as the
// user asking for the end is no jolt from the start.
bool EndsSaver(const TEvent& e) {
  const bool closed = e.What == EventCommand && e.Message.Command == CommandQuit;
  return closed || (e.What != EventNone && WarmUpTicks >= kWarmUpTicks);
}

}  // namespace

TScreenSaver::TScreenSaver() : TObject(ShortText()), Information("SLUMBER") {
  Information.SetAutoDispose(false);
}

TScreenSaver::~TScreenSaver() {
  TearDown();
}

ShortText TScreenSaver::ClassName(const ShortText& query) const {
  return ClassNameOf<TObject>(*this, "TScreenSaver", query);
}

void TScreenSaver::Done() {
  Information.Done();
  TObject::Done();
}

void TScreenSaver::Step() {}

void TScreenSaver::Start() {
  TextAttr = 0x07;
  ClrScr();
}

void TScreenSaver::Stop() {}
void TScreenSaver::Prepare() {}
void TScreenSaver::HandleEvent(TEvent&) {}

// Input that comes with the start (the key or the mouse jolt that set the saver off)
// must not end it at once: what has come is dropped at each tick change seen in the
// first 18 ticks. The first change counts one tick, each later one the ticks passed
// since: a pass that idles (and the clearing, which idles too) spans several ticks, and
// counting passes would stretch the warm-up of the idling savers to four seconds.
void TScreenSaver::CountWarmUpTick() {
  if (WarmUpTicks >= kWarmUpTicks) return;
  const std::uint32_t now = machine::timer::ReadTickCount();
  if (now == LastWarmUpTick) return;
  ClearEvents();
  const std::uint32_t passed = WarmUpTicks == 0 || now < LastWarmUpTick ? 1 : now - LastWarmUpTick;
  WarmUpTicks =
      static_cast<std::uint16_t>(std::min<std::uint32_t>(kWarmUpTicks, WarmUpTicks + passed));
  LastWarmUpTick = now;
}

void TScreenSaver::Run() {
  machine::close_request::Listen();
  Prepare();
  PlatformState state;
  SavePlatformState(state);
  std::uint8_t* screen = SaveScreenCells();
  MouseOff();
  ScrollEnabled = false;
  HideCursor();
  Start();
  TEvent e;
  do {
    ClearEvent(e);
    GetEvent(e);
    Step();
    CountWarmUpTick();
    HandleEvent(e);
  } while (!EndsSaver(e));
  Stop();
  RestorePlatformState(state);
  RestoreScreenCells(screen);
  ClearEvents();
}

}  // namespace velkore
