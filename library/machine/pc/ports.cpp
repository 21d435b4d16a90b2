#include "ports.h"

#include "interrupt_time.h"
#include "machine_clock.h"
#include "pit.h"
#include "vga.h"

namespace velkore::machine::ports {
namespace {

// 449 lines a frame; the vertical retrace pulse takes two of them.
constexpr std::int64_t kLinesPerFrame = 449;
constexpr std::int64_t kRetraceLines = 2;

struct PortState {
  std::uint8_t crtc_index = 0;
  std::int64_t retrace_frame = -1;  // the frame whose retrace the program has seen
  std::int64_t retrace_end_ns = 0;  // machine time at which that retrace is over
  bool horizontal_blank = false;    // alternates between reads outside the retrace
  PollWatch watch;
};

PortState& State() {
  static PortState state;
  return state;
}

// True while the retrace of the current frame lasts. It begins when the program first
// looks in a new frame, however late the host let it look, so a slow host never makes a
// program miss it.
bool InRetrace() {
  PortState& s = State();
  const std::int64_t now = clock::Now();
  const std::int64_t frame = clock::FramesAt(now);
  if (frame != s.retrace_frame) {
    s.retrace_frame = frame;
    s.retrace_end_ns = now + (clock::FrameStart(1) * kRetraceLines + kLinesPerFrame - 1) /
                                 kLinesPerFrame;
  }
  return now < s.retrace_end_ns;
}

}  // namespace

std::uint8_t ReadInputStatus() {
  PortState& s = State();
  ServiceInterrupts();
  // A program polling for the retrace to begin sleeps to the next frame edge; one
  // polling for it to end, to its end.
  const bool retrace = InRetrace();
  if (s.watch.SawSameValue(retrace)) {
    SleepUntilNextEdge(retrace ? s.retrace_end_ns : clock::NextFrame());
  }
  if (InRetrace()) return 0x09;
  s.horizontal_blank = !s.horizontal_blank;
  return s.horizontal_blank ? 0x01 : 0x00;
}

std::uint8_t In(std::uint16_t port) {
  ServiceInterrupts();
  switch (port) {
    case 0x40:
    case 0x41:
    case 0x42:
      return pit::ReadCounter(port - 0x40);
    case 0x61:
      return pit::ReadSpeakerControl();
    case 0x3B4:
    case 0x3D4:
      return State().crtc_index;
    case 0x3B5:
    case 0x3D5:
      return vga::ReadCrtc(State().crtc_index);
    case 0x3BA:
    case 0x3DA:
      return ReadInputStatus();
    default:
      return 0xFF;
  }
}

void Out(std::uint16_t port, std::uint8_t value) {
  ServiceInterrupts();
  switch (port) {
    case 0x40:
    case 0x41:
    case 0x42:
      pit::WriteCounter(port - 0x40, value);
      return;
    case 0x43:
      pit::WriteCommand(value);
      return;
    case 0x61:
      pit::WriteSpeakerControl(value);
      return;
    case 0x3B4:
    case 0x3D4:
      State().crtc_index = value;
      return;
    case 0x3B5:
    case 0x3D5:
      vga::WriteCrtc(State().crtc_index, value);
      return;
    default:
      return;
  }
}

}  // namespace velkore::machine::ports
