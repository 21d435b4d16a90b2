// Turns the bytes a terminal sends into PC keystrokes and mouse reports. It is a push
// parser: it takes whatever a read returned, keeps an unfinished sequence for the next
// bytes and never waits. Understood: printable characters (UTF-8, taken into code page
// 437: a character from 80h up is the key of its code there; one the code page lacks,
// the glyph of a control code and an invalid sequence are no key at all, never a wrong
// one), control characters as Ctrl keys (Ctrl-C as the break
// key), ESC + character as Alt, the VT/xterm cursor, editing and function key sequences
// with their modifier parameter (CSI 1;5C is Ctrl+Right), and SGR mouse reports
// (CSI < b;x;y M/m). A lone ESC is the Escape key once a short silence has followed it.
// Replies of the terminal (device attributes, cell size, kitty graphics answers, which
// may come late) and sequences it does not know are dropped.
#pragma once

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

#include "host_input_event.h"

namespace velkore::machine {

// The numbers of a control sequence's parameters, "1;5" (missing ones are 0, other
// characters such as a leading "?" passed over).
std::vector<int> ParameterNumbers(std::string_view parameters);

class TerminalInputParser {
 public:
  using Clock = std::chrono::steady_clock;

  // `line_feed_is_enter`: for a plain byte stream (a pipe), where LF ends a line; a
  // terminal in raw mode sends CR for Enter and LF for Ctrl+Enter.
  explicit TerminalInputParser(bool line_feed_is_enter = false);

  void Feed(std::string_view bytes, Clock::time_point now, std::vector<HostInput>& out);
  // Finishes a lone ESC after the silence (VPC_ESCAPE_MS, default 50 ms), or at once
  // when `end_of_input`.
  void Tick(Clock::time_point now, std::vector<HostInput>& out, bool end_of_input = false);

 private:
  void Parse(std::vector<HostInput>& out, bool flush);
  // Each returns the bytes it used from the start of pending_, 0 when more are needed.
  std::size_t ParseEscape(std::vector<HostInput>& out, bool flush);
  std::size_t SkipGraphicsAnswer() const;
  std::size_t ParseCsi(std::size_t start, int modifiers, std::vector<HostInput>& out);
  std::size_t ParseSs3(std::size_t start, int modifiers, std::vector<HostInput>& out);
  std::size_t ParseUtf8(std::vector<HostInput>& out);
  void ParseMouse(std::string_view parameters, char final, std::vector<HostInput>& out);
  void ControlCharacter(std::uint8_t byte, int modifiers, std::vector<HostInput>& out);

  bool line_feed_is_enter_;
  std::string pending_;
  Clock::time_point last_byte_{};
  std::chrono::milliseconds escape_delay_;
  std::uint16_t mouse_buttons_ = 0;
};

}  // namespace velkore::machine
