#include "display.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <utility>

#include "cp437.h"
#include "display_state.h"
#include "dos_files.h"
#include "dos_system.h"
#include "headless_front_end.h"
#include "host_input.h"
#include "host_link.h"
#include "machine.h"
#include "machine_clock.h"
#include "mouse_driver.h"
#include "sdl_front_end.h"
#include "sdl_speaker.h"
#include "speaker_recording.h"
#include "terminal_capabilities.h"
#include "terminal_front_end.h"
#include "video_bios.h"

namespace velkore::machine {
namespace {

using Clock = std::chrono::steady_clock;
// Presents come at most once per frame of the machine's clock; when that runs faster than
// the host's, at most this often in host time.
constexpr auto kShortestPresentGap = std::chrono::microseconds(1'000'000 / 140);

// Where the speaker is heard, by VPC_SOUND: the host's sound device (the default),
// nowhere ("off"), or a WAV file ("wav:FILE").
enum class SoundOutput { kHost, kOff, kRecording };

SdlSpeaker& HostSpeaker() {
  static SdlSpeaker speaker;
  return speaker;
}

struct Display {
  std::unique_ptr<FrontEnd> front_end;
  SoundOutput sound = SoundOutput::kHost;
  std::function<void(double)> speaker = [](double hertz) { HostSpeaker().Sound(hertz); };
  std::optional<SpeakerRecording> recording;
  // Where the final screen goes when the program ends (VPC_SCREEN_TEXT, VPC_SCREEN_PNG);
  // a terminal keeps its own.
  std::string final_text_path, final_png_path;
  std::int64_t last_frame = -1;
  Clock::time_point last_present{};
  std::string pending_console;  // console output not yet written
  std::string held_console;     // console output waiting for the terminal
};

Display& TheDisplay() {
  static Display display;
  return display;
}

std::string Setting(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

bool OnTerminal() {
  const std::string term = Setting("TERM");
  return isatty(STDIN_FILENO) && isatty(STDOUT_FILENO) && !term.empty() && term != "dumb";
}

// A setting the machine cannot follow ends the program before it starts: going on
// would show or write something else than the user asked for.
[[noreturn]] void RefuseSetting(const std::string& message) {
  std::fprintf(stderr, "%s\n", message.c_str());
  PowerOff(1);
}

// The dump files must be writable before the program runs, not found unwritable when it
// has ended.
void CheckDumpPath(const char* setting, const std::string& path) {
  if (path.empty()) return;
  std::FILE* file = std::fopen(path.c_str(), "ab");
  if (file == nullptr || std::fclose(file) != 0) {
    RefuseSetting(std::string(setting) + ": cannot write \"" + path + "\": " +
                  std::strerror(errno));
  }
}

// The window's title: the program's name, as DOS knows it.
std::string ProgramTitle() {
  std::string name = dos::ProgramPath();
  name.erase(0, name.find_last_of('\\') + 1);
  if (name.ends_with(".EXE")) name.resize(name.size() - 4);
  return name;
}

AspectCorrection AspectSetting() {
  const std::string aspect = Setting("VPC_ASPECT");
  if (aspect == "4:3") return AspectCorrection::kFourThree;
  if (!aspect.empty() && aspect != "native") {
    RefuseSetting("VPC_ASPECT: \"" + aspect + "\" is not native or 4:3");
  }
  return AspectCorrection::kNone;
}

// VPC_TERMINAL_PIXELS: whether the terminal is asked if it shows images (the default, but
// not on a Linux console, which shows none and would print the question), or told.
TerminalImages TerminalImagesSetting() {
  const std::string pixels = Setting("VPC_TERMINAL_PIXELS");
  if (pixels == "off") return TerminalImages::kOff;
  if (pixels == "sixel") return TerminalImages::kSixel;
  if (pixels == "kitty") return TerminalImages::kKitty;
  if (!pixels.empty() && pixels != "auto") {
    RefuseSetting("VPC_TERMINAL_PIXELS: \"" + pixels + "\" is not auto, off, sixel or kitty");
  }
  return Setting("TERM") == "linux" ? TerminalImages::kOff : TerminalImages::kAsk;
}

std::unique_ptr<FrontEnd> ChooseFrontEnd(DisplayUse use) {
  const std::string choice = Setting("VPC_DISPLAY");
  const bool automatic = choice.empty() || choice == "auto";
  if (use == DisplayUse::kFullScreen && !automatic && choice != "terminal" &&
      choice != "sdl" && choice != "headless") {
    RefuseSetting("VPC_DISPLAY: no front-end called \"" + choice +
                  "\" (auto, terminal, sdl or headless)");
  }
  if (use == DisplayUse::kFullScreen && (choice == "terminal" || (automatic && OnTerminal()))) {
    TerminalCapabilities capabilities = ReadTerminalCapabilities();
    capabilities.mouse = capabilities.mouse && mouse::Installed();
    capabilities.images = TerminalImagesSetting();
    return std::make_unique<TerminalFrontEnd>(STDIN_FILENO, STDOUT_FILENO, capabilities);
  }
  Display& d = TheDisplay();
  d.final_text_path = Setting("VPC_SCREEN_TEXT");
  d.final_png_path = Setting("VPC_SCREEN_PNG");
  CheckDumpPath("VPC_SCREEN_TEXT", d.final_text_path);
  CheckDumpPath("VPC_SCREEN_PNG", d.final_png_path);
  if (use == DisplayUse::kFullScreen && (choice == "sdl" || automatic)) {
    if (auto window = SdlFrontEnd::Open(ProgramTitle(), AspectSetting())) return window;
    if (choice == "sdl") {
      RefuseSetting("VPC_DISPLAY: no graphical display for the sdl window (DISPLAY and "
                    "WAYLAND_DISPLAY name none, or it cannot be opened)");
    }
  }
  return std::make_unique<HeadlessFrontEnd>();
}

void WriteStdout(std::string_view bytes) {
  std::uint32_t done = 0;
  dos::WriteFile(dos::kStdOut, bytes.data(), static_cast<std::uint32_t>(bytes.size()), done);
}

struct ConsoleState {
  bool terminal = false;  // standard output is a terminal: text shows as glyphs there
  bool sgr = false;       // a terminal that takes colours
  bool at_line_start = true;
  int attribute = -1;  // the colours in force on the terminal, -1 for its defaults
  int wanted = 0x07;   // the colours the next characters should have
};

ConsoleState& Console() {
  static ConsoleState state = [] {
    ConsoleState s;
    s.terminal = isatty(STDOUT_FILENO) != 0;
    s.sgr = s.terminal && Setting("TERM") != "dumb";
    return s;
  }();
  return state;
}

// Console bytes are gathered, as the CRT device's 128-byte buffer gathers them, and
// go out at each line end, when the buffer fills and when the writer flushes.
constexpr std::size_t kConsoleBuffer = 128;

void Emit(std::string_view bytes) {
  Display& d = TheDisplay();
  d.pending_console += bytes;
  if (d.pending_console.size() >= kConsoleBuffer) console::Flush();
}

// The PC's colour numbers on the terminal's 16 colours (SGR 30-37, 90-97, 40-47, 100-107).
std::string Sgr(int attribute) {
  const auto ansi = [](int c) { return (c & 1) << 2 | (c & 2) | (c & 4) >> 2; };
  const int fg = attribute & 0x0F, bg = attribute >> 4 & 0x07;
  return "\x1b[0;" + std::to_string((fg & 8 ? 90 : 30) + ansi(fg)) + ";" +
         std::to_string(40 + ansi(bg)) + "m";
}

void ApplyWantedAttribute() {
  ConsoleState& c = Console();
  // Light grey on black is the terminal's own default look (-1).
  const int wanted = c.wanted == 0x07 ? -1 : c.wanted;
  if (!c.sgr || c.attribute == wanted) return;
  Emit(wanted == -1 ? "\x1b[0m" : Sgr(c.wanted));
  c.attribute = wanted;
}

// Text from the program as a terminal shows it: code page 437 in UTF-8, so bytes from
// 80h are their characters and the control characters the console does not obey are
// their glyphs too (a value holding ESC or BEL cannot drive the terminal). Line ends,
// backspace and tab keep their effect.
std::string TerminalText(std::string_view bytes) {
  std::string text;
  text.reserve(bytes.size());
  for (const char c : bytes) {
    const auto byte = static_cast<std::uint8_t>(c);
    const bool obeyed = byte == '\r' || byte == '\n' || byte == '\b' || byte == '\t';
    if ((byte >= 0x20 && byte < 0x7F) || obeyed) {
      text += c;
    } else if (LocaleIsUtf8()) {
      text += Cp437ToUtf8(byte);
    } else {
      text += Cp437ToAscii(byte);
    }
  }
  return text;
}

void PresentDisplay() {
  Display& d = TheDisplay();
  if (!d.front_end) return;
  const std::int64_t frame = clock::FramesAt(clock::Now());
  const auto now = Clock::now();
  if (frame == d.last_frame) return;
  if (clock::Rate() > 1 && now - d.last_present < kShortestPresentGap) return;
  d.last_frame = frame;
  d.last_present = now;
  d.front_end->Present(TakeSnapshot());
}

void WaitForHostInput(Clock::time_point deadline) {
  Display& d = TheDisplay();
  if (d.front_end) {
    d.front_end->WaitForInput(deadline);
  } else {
    std::this_thread::sleep_until(deadline);
  }
}

void SoundSpeaker(double hertz) {
  Display& d = TheDisplay();
  if (d.sound == SoundOutput::kRecording) {
    d.recording->Sound(hertz, clock::Now());
  } else if (d.sound == SoundOutput::kHost) {
    d.speaker(hertz);
  }
}

// The hardware's frames, waits and speaker, and the dump steps of input scripts, come
// here from the moment the display is part of the program.
const bool g_connected = [] {
  host_link::ConnectDisplay(PresentDisplay, WaitForHostInput);
  host_link::ConnectSpeaker(SoundSpeaker);
  SetScreenDumper([](const std::string& name) { DumpScreen(name); });
  return true;
}();

}  // namespace

void StartDisplay(DisplayUse use) {
  const std::string sound = Setting("VPC_SOUND");
  Display& d = TheDisplay();
  if (sound == "off") {
    d.sound = SoundOutput::kOff;
  } else if (sound.starts_with("wav:") && sound.size() > 4) {
    CheckDumpPath("VPC_SOUND", sound.substr(4));
    d.sound = SoundOutput::kRecording;
    d.recording.emplace(sound.substr(4));
  } else if (!sound.empty() && sound != "on") {
    RefuseSetting("VPC_SOUND: \"" + sound + "\" is not on, off or wav:FILE");
  }
  PowerOnDisplay();
  UseFrontEnd(ChooseFrontEnd(use));
  // The screen's owner reads keys, not signals: a FIFO the user names must not hang it.
  if (use == DisplayUse::kFullScreen) dos::NeverWaitToOpen();
}

void UseFrontEnd(std::unique_ptr<FrontEnd> front_end) {
  Display& d = TheDisplay();
  if (d.front_end) d.front_end->Shutdown();
  d.front_end = std::move(front_end);
  d.last_frame = -1;
  d.last_present = {};
  SetFrontEndInputSource([&d](std::vector<HostInput>& inputs) {
    return d.front_end && d.front_end->TakeInput(inputs);
  });
}

bool FrontEndDrawsOwnGlyphs() {
  const Display& d = TheDisplay();
  return d.front_end && d.front_end->DrawsOwnGlyphs();
}

void UseSpeaker(std::function<void(double hertz)> speaker) {
  TheDisplay().speaker = std::move(speaker);
}

bool DumpScreen(const std::string& name) {
  const std::string directory = Setting("VPC_DUMP_DIR");
  const std::string base = directory.empty() ? name : directory + "/" + name;
  const auto ends_with = [&name](std::string_view suffix) {
    return name.size() > suffix.size() && name.ends_with(suffix);
  };
  if (ends_with(".txt")) return WriteScreenFiles(TakeSnapshot(), base, {});
  if (ends_with(".png")) return WriteScreenFiles(TakeSnapshot(), {}, base);
  return WriteScreenFiles(TakeSnapshot(), base + ".txt", base + ".png");
}

void StopDisplay() {
  console::Flush();
  Display& d = TheDisplay();
  if (d.recording) {
    d.recording->Finish(clock::Now());
    d.recording.reset();
  }
  if (!d.front_end) return;
  if (d.front_end->HoldsTerminal()) d.front_end->Present(TakeSnapshot());
  if (!d.final_text_path.empty() || !d.final_png_path.empty()) {
    WriteScreenFiles(TakeSnapshot(), d.final_text_path, d.final_png_path);
  }
  d.front_end->Shutdown();
  d.front_end.reset();
  if (!d.held_console.empty()) WriteStdout(std::exchange(d.held_console, {}));
}

namespace console {

void Write(std::string_view bytes) {
  if (bytes.empty()) return;
  ApplyWantedAttribute();
  // Even a terminal without colours obeys BEL and some escapes.
  if (Console().terminal) {
    Emit(TerminalText(bytes));
  } else {
    Emit(bytes);  // a pipe or a file gets the bytes as they are
  }
  Console().at_line_start = bytes.back() == '\n';
}

void SetAttribute(std::uint8_t attribute) {
  Console().wanted = attribute;
}

void ClearToLineEnd() {
  if (!Console().sgr) return;
  ApplyWantedAttribute();
  Emit("\x1b[K");  // erases in the current background colour
}

void EndLine() {
  ConsoleState& c = Console();
  // Back to the default colours first, so the new line is not painted with them.
  if (c.sgr && c.attribute != -1) {
    Emit("\x1b[0m");
    c.attribute = -1;
  }
  Emit("\n");
  c.at_line_start = true;
  Flush();
}

void ReturnToLineStart() {
  if (Console().sgr) {
    Emit("\r");
    Console().at_line_start = true;
  } else if (!Console().at_line_start) {
    EndLine();
  }
}

void Flush() {
  Display& d = TheDisplay();
  if (d.pending_console.empty()) return;
  if (d.front_end && d.front_end->HoldsTerminal()) {
    d.held_console += d.pending_console;
  } else {
    WriteStdout(d.pending_console);
  }
  d.pending_console.clear();
}

bool AtLineStart() {
  return Console().at_line_start;
}

bool IsTerminal() {
  return isatty(STDOUT_FILENO) != 0;
}

int TerminalRows() {
  winsize size{};
  if (!isatty(STDOUT_FILENO) || ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0) return 0;
  return size.ws_row;
}

void ErrorLine(std::string_view text) {
  Flush();
  const std::string line =
      (isatty(STDERR_FILENO) ? TerminalText(text) : std::string(text)) + "\n";
  std::uint32_t done = 0;
  dos::WriteFile(dos::kStdErr, line.data(), static_cast<std::uint32_t>(line.size()), done);
}

}  // namespace console

}  // namespace velkore::machine
