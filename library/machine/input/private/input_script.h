// Scripted input for the headless front-end: the keys and mouse actions an end-to-end
// test plays into a program, with pauses. A script is a list of steps separated by
// white space; "#" starts a comment that runs to the line's end.
//
//   "text"                 types the characters ("\"" and "\\" inside; UTF-8 is taken
//                          into code page 437)
//   Enter  Esc  Tab  Backspace  Space  Up  Down  Left  Right  Home  End  PgUp  PgDn
//   Ins  Del  F1 ... F12   a key; a single character is the key that types it
//   Ctrl+C  Alt+X  Shift+Tab  Ctrl+Alt+Left    a key with modifier keys held
//   CapsLock               toggles Caps Lock
//   close                  the user closes the window the program shows in
//   Break  PrtSc  SysReq   Ctrl-Break, Print Screen, the system-request key (pressed
//                          and released)
//   mouse:C,R[,B]          the mouse over column C, row R (1-based) with buttons B
//                          (bit 0 left, 1 right, 2 middle; default none)
//   click:C,R              the left button pressed and released over that cell
//   wait:N                 nothing for N timer ticks (18.2 a second)
//   dump:NAME              writes the screen as it is at that moment to NAME.txt and
//                          NAME.png ("dump:NAME.txt" or "dump:NAME.png" only that one),
//                          in the directory VPC_DUMP_DIR names, else the current one
//
// Key names are matched without regard to case. The program takes one step each time
// it looks for input, as a typist who keeps pace with it; "wait" holds the rest back.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "host_input_event.h"

namespace velkore::machine {

class InputScript {
 public:
  // Steps that cannot be read are listed in `errors` and left out.
  static InputScript Parse(std::string_view text, std::vector<std::string>& errors);

  // The next input when one is due at `now_ticks`; false while a wait lasts or when the
  // script has played out.
  bool Next(std::uint32_t now_ticks, HostInput& input);
  bool Finished() const { return next_ == steps_.size(); }
  // Whether Next would give an input now.
  bool Ready(std::uint32_t now_ticks) const;
  // The file name of a dump step that Next gave.
  const std::string& DumpName(const HostInput& dump) const;

 private:
  struct Step {
    HostInput input{};
    std::uint32_t wait_ticks = 0;  // a pause instead of input when non-zero
  };
  std::vector<std::string> dump_names_;
  std::vector<Step> steps_;
  std::size_t next_ = 0;
  bool waiting_ = false;
  std::uint32_t wait_started_ = 0;
};

}  // namespace velkore::machine
