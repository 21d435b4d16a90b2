#include "host_input.h"

#include <poll.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <fstream>
#include <optional>
#include <sstream>
#include <vector>

#include "close_request.h"
#include "host_link.h"
#include "input_script.h"
#include "interrupt_time.h"
#include "keyboard_bios.h"
#include "mouse_driver.h"
#include "terminal_input_parser.h"
#include "terminal_owner.h"
#include "timer.h"

namespace velkore::machine {
namespace {

using Clock = std::chrono::steady_clock;

struct InputSources {
  bool settings_read = false;
  bool stdin_is_terminal = isatty(STDIN_FILENO) != 0;
  std::optional<InputScript> script;
  std::function<bool(std::vector<HostInput>&)> front_end;
  bool front_end_reads = false;             // the front-end gave input of its own when last asked
  TerminalInputParser stream_parser{true};  // standard input as a plain byte stream
  std::deque<HostInput> stream_pending;
  bool stream_ended = false;
  bool listening_to_console = false;
  bool console_hung_up = false;  // the terminal went away: no key can come any more
  TerminalInputParser console_parser{false};
  // Input of the terminal, the window and the script that came while the BIOS buffer
  // was full; it goes in, in order, as the program takes keys out.
  std::deque<HostInput> typed_ahead;
  std::function<bool()> key_room;  // the program's own key queue has room
  std::function<void(const std::string&)> dump_screen;  // where dump steps write the screen
};

InputSources& Sources() {
  static InputSources sources;
  return sources;
}

void Deliver(const HostInput& input) {
  switch (input.kind) {
    case HostInput::Kind::kKey:
      keyboard::Press(input.key);
      return;
    case HostInput::Kind::kCapsLock:
      keyboard::ToggleCapsLock();
      return;
    case HostInput::Kind::kMouse:
      mouse::Report(input.x, input.y, input.buttons);
      return;
    case HostInput::Kind::kMouseCell:
      mouse::ReportCell(input.x, input.y, input.buttons);
      return;
    case HostInput::Kind::kWheel:
      mouse::ReportWheel(input.wheel);
      return;
    case HostInput::Kind::kResize:
      return;  // the front-end has fitted the picture to its view already
    case HostInput::Kind::kClose:
      close_request::Ask();
      return;
    case HostInput::Kind::kDump:
      if (Sources().script && Sources().dump_screen) {
        Sources().dump_screen(Sources().script->DumpName(input));
      }
      return;
  }
}

// The BIOS buffer holds 15 keys, which a paste or keys typed while the program is busy
// outrun at once; the host keeps the rest instead of dropping them as a PC would. Only a
// break and a close jump the queue, since both are meant to reach a program that is not
// reading (a close's time to answer runs from when the user closed).
void Accept(const HostInput& input) {
  InputSources& s = Sources();
  const bool is_break =
      input.kind == HostInput::Kind::kKey && input.key.kind == keyboard::KeyKind::kCtrlBreak;
  if (is_break || input.kind == HostInput::Kind::kClose) {
    Deliver(input);
  } else {
    s.typed_ahead.push_back(input);
  }
}

bool RoomForAKey() {
  const auto& room = Sources().key_room;
  return !keyboard::BufferFull() && (!room || room());
}

// Whether the oldest input waiting can go in now: anything but a key always can.
bool TypedAheadCanGo() {
  const auto& waiting = Sources().typed_ahead;
  return !waiting.empty() && (waiting.front().kind != HostInput::Kind::kKey || RoomForAKey());
}

void DeliverTypedAhead() {
  auto& waiting = Sources().typed_ahead;
  while (TypedAheadCanGo()) {
    const HostInput next = waiting.front();
    waiting.pop_front();
    Deliver(next);
  }
}

void LoadScript(std::string_view text, const char* origin) {
  std::vector<std::string> errors;
  Sources().script = InputScript::Parse(text, errors);
  for (const std::string& step : errors) {
    std::fprintf(stderr, "%s: cannot read the step \"%s\"\n", origin, step.c_str());
  }
}

void ReadSettings() {
  InputSources& s = Sources();
  if (s.settings_read) return;
  s.settings_read = true;
  if (const char* script = std::getenv("VPC_INPUT")) {
    LoadScript(script, "VPC_INPUT");
  } else if (const char* path = std::getenv("VPC_INPUT_FILE")) {
    std::ifstream file(path, std::ios::binary);
    if (!file) std::fprintf(stderr, "VPC_INPUT_FILE: cannot read \"%s\"\n", path);
    std::ostringstream text;
    text << file.rdbuf();
    LoadScript(text.str(), "VPC_INPUT_FILE");
  }
}

// What the descriptor holds now, without waiting; false at its end.
bool ReadAvailable(int fd, std::string& bytes) {
  pollfd wanted{fd, POLLIN, 0};
  if (poll(&wanted, 1, 0) <= 0) return true;
  std::array<char, 4096> buffer;
  const ssize_t got = read(fd, buffer.data(), buffer.size());
  if (got > 0) bytes.append(buffer.data(), static_cast<std::size_t>(got));
  return got > 0 || (got < 0 && errno == EINTR);
}

// Standard input as a stream of typed keys, one key each time the program looks, so
// that a long input is not lost in the 16-key queue.
void PumpStream() {
  InputSources& s = Sources();
  if (s.stream_pending.empty() && !s.stream_ended) {
    std::string bytes;
    s.stream_ended = !ReadAvailable(STDIN_FILENO, bytes);
    std::vector<HostInput> inputs;
    s.stream_parser.Feed(bytes, Clock::now(), inputs);
    s.stream_parser.Tick(Clock::now(), inputs, s.stream_ended);
    s.stream_pending.insert(s.stream_pending.end(), inputs.begin(), inputs.end());
  }
  if (s.stream_pending.empty()) return;
  Deliver(s.stream_pending.front());
  s.stream_pending.pop_front();
}

void PumpBytes(TerminalInputParser& parser, const std::string& bytes) {
  std::vector<HostInput> inputs;
  const auto now = Clock::now();
  parser.Feed(bytes, now, inputs);
  parser.Tick(now, inputs);
  for (const HostInput& input : inputs) Accept(input);
}

// A command-line program's keys: one by one and unechoed; Ctrl-C still ends the program,
// as in any shell tool.
termios SingleKeyModes(const termios& saved) {
  termios keys = saved;
  keys.c_lflag &= ~static_cast<tcflag_t>(ECHO | ICANON);
  keys.c_cc[VMIN] = 0;
  keys.c_cc[VTIME] = 0;
  return keys;
}

bool TakeFrontEndInput() {
  InputSources& s = Sources();
  std::vector<HostInput> inputs;
  s.front_end_reads = s.front_end && s.front_end(inputs);
  for (const HostInput& input : inputs) Accept(input);
  return s.front_end_reads;
}

// The hardware takes the front-end's input at its frame edges and wakes for waiting
// input, from the moment this delivery is part of the program.
const bool g_connected = [] {
  host_link::ConnectInput(PumpFrontEndInput, InputWaiting);
  return true;
}();

}  // namespace

void PowerOnInputDevices() {
  Sources().typed_ahead.clear();
  keyboard::PowerOn();
  std::uint16_t buttons = 0;
  mouse::Reset(buttons);
}

void PumpFrontEndInput() {
  ReadSettings();
  if (!Sources().script) TakeFrontEndInput();
  DeliverTypedAhead();
}

void PumpInput() {
  ReadSettings();
  InputSources& s = Sources();
  ServiceInterrupts();
  NoteInputLook();
  DeliverTypedAhead();
  if (s.script) {
    HostInput input;
    if (s.script->Next(timer::TickCount(), input)) Accept(input);
  } else if (TakeFrontEndInput()) {
    // The terminal or the window is the keyboard; standard input is not read.
  } else if (!s.stdin_is_terminal) {
    PumpStream();
  } else if (s.listening_to_console && !s.console_hung_up) {
    std::string bytes;
    s.console_hung_up = !ReadAvailable(STDIN_FILENO, bytes);
    PumpBytes(s.console_parser, bytes);
  }
  DeliverTypedAhead();
}

bool InputEnded() {
  ReadSettings();
  const InputSources& s = Sources();
  if (!s.typed_ahead.empty()) return false;
  if (s.script) return s.script->Finished();
  if (s.stdin_is_terminal) return s.console_hung_up;
  return s.stream_ended && s.stream_pending.empty();
}

bool InputCanComeUnseen() {
  ReadSettings();
  if (Sources().script) return true;
  struct stat status {};
  if (fstat(STDIN_FILENO, &status) != 0) return false;
  if (S_ISREG(status.st_mode)) return lseek(STDIN_FILENO, 0, SEEK_CUR) < status.st_size;
  if (!S_ISFIFO(status.st_mode) && !S_ISSOCK(status.st_mode)) return false;
  pollfd wanted{STDIN_FILENO, POLLIN, 0};
  if (poll(&wanted, 1, 0) <= 0) return true;  // the writer is there, nothing written yet
  return (wanted.revents & POLLIN) != 0;
}

void ListenToConsoleKeys() {
  InputSources& s = Sources();
  if (s.listening_to_console || !s.stdin_is_terminal) return;
  s.listening_to_console = true;
  if (terminal_owner::Take(STDIN_FILENO, STDOUT_FILENO, SingleKeyModes, {}, {})) {
    std::atexit(terminal_owner::GiveBack);
  }
}

void SetFrontEndInputSource(std::function<bool(std::vector<HostInput>&)> source) {
  Sources().front_end = std::move(source);
}

void SetScreenDumper(std::function<void(const std::string& name)> dump) {
  Sources().dump_screen = std::move(dump);
}

void SetKeyRoomCheck(std::function<bool()> has_room) {
  Sources().key_room = std::move(has_room);
}

bool InputWaiting() {
  ReadSettings();
  InputSources& s = Sources();
  // Keys held back for a full buffer wake nobody: only the program taking keys makes room.
  if (TypedAheadCanGo()) return true;
  if (s.script) return s.script->Ready(timer::TickCount());
  // The front-end's own wait wakes for its input.
  if (s.stdin_is_terminal || s.front_end_reads) return false;
  if (!s.stream_pending.empty()) return true;
  pollfd wanted{STDIN_FILENO, POLLIN, 0};
  return !s.stream_ended && poll(&wanted, 1, 0) > 0;
}

void StopInputScript() {
  Sources().settings_read = true;
  Sources().script.reset();
}

void UseInputScript(std::string_view script) {
  Sources().settings_read = true;
  LoadScript(script, "input script");
}

}  // namespace velkore::machine
