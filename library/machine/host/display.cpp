#include "display.h"

#include <string>
#include <utility>

#include "display_state.h"
#include "dos_files.h"
#include "frame_pacing.h"
#include "front_end_slot.h"
#include "host_input.h"
#include "host_link.h"
#include "screen_dumps.h"
#include "screen_snapshot.h"
#include "speaker_output.h"
#include "standard_output.h"
#include "video_bios.h"

namespace velkore::machine {
namespace {

// The hardware's frames, waits and speaker, and the dump steps of input scripts, come
// here from the moment the display is part of the program.
const bool g_connected = [] {
  host_link::ConnectDisplay(PresentDisplay, WaitForHostInput);
  host_link::ConnectSpeaker(SoundSpeaker);
  SetScreenDumper([](const std::string& name) { DumpScreen(name); });
  return true;
}();

}  // namespace

void OpenDisplay(DisplayUse use, const std::function<std::unique_ptr<FrontEnd>()>& open_front_end) {
  StartSpeakerOutput();
  std::unique_ptr<FrontEnd> front_end = open_front_end();
  // The kept display comes back within the front-end's rows too.
  video::LimitTextRows(front_end->MostTextRows());
  PowerOnDisplay();
  UseFrontEnd(std::move(front_end));
  // The screen's owner reads keys, not signals: a FIFO the user names must not hang it.
  if (use == DisplayUse::kFullScreen) dos::NeverWaitToOpen();
}

void UseFrontEnd(std::unique_ptr<FrontEnd> front_end) {
  ReplaceFrontEnd(std::move(front_end));
  RestartFramePacing();
  SetFrontEndInputSource([](std::vector<HostInput>& inputs) {
    FrontEnd* current = CurrentFrontEnd();
    return current != nullptr && current->TakeInput(inputs);
  });
}

bool FrontEndDrawsOwnGlyphs() {
  const FrontEnd* front_end = CurrentFrontEnd();
  return front_end != nullptr && front_end->DrawsOwnGlyphs();
}

bool FrontEndShowsColors() {
  const FrontEnd* front_end = CurrentFrontEnd();
  return front_end == nullptr || front_end->ShowsColors();
}

bool FrontEndHoldsTerminal() {
  const FrontEnd* front_end = CurrentFrontEnd();
  return front_end != nullptr && front_end->HoldsTerminal();
}

void UseSpeaker(std::function<void(double hertz)> speaker) {
  HearSpeakerIn(std::move(speaker));
}

void CloseDisplay() {
  // The final screen's files may fail and say so, after what the program printed.
  dos::FlushStandardOutput();
  FinishSpeakerOutput();
  FrontEnd* front_end = CurrentFrontEnd();
  if (front_end == nullptr) return;
  if (front_end->HoldsTerminal()) front_end->Present(TakeSnapshot(front_end->ShowsPointer()));
  WriteFinalScreenFiles();
  ReplaceFrontEnd(nullptr);
}

}  // namespace velkore::machine
