// The display that outlives the program. A PC stays switched on between programs, so a
// font loaded by one program is still there for the next; here each program is its own
// virtual PC. At power-off the machine keeps its display state (mode, character
// height, font block 0, DAC, palette registers, blink, cursor shape) in a small state
// file kept per terminal session, and the next program started in that session powers
// its display on with it.
//
// Where the file lives: VPC_MACHINE_STATE=off keeps none, any other value is the file's
// path. Otherwise the file belongs to the terminal session, when standard input, output
// or error is its controlling terminal: a session is the terminal together with its
// session leader's process id and start time, so a new login, connection or pane that
// gets the same pseudo-terminal again powers on fresh. "display-pts-3-812-40213" for
// /dev/pts/3 under leader 812 started 40213 clock ticks after boot, in
// $XDG_RUNTIME_DIR or else /tmp/vpc-UID (made with mode 0700, used only when it is the
// user's own directory that nobody else may enter). Without such a terminal, or when the
// leader's start time cannot be read (tests, pipes, services, no /proc), nothing is
// kept, so every run powers on fresh.
//
// The file is written only when the display was powered on and its encoded state differs
// from the one at power-on, so a program that never touches the display (a console
// program in mode 3) never overwrites a font another program left. It is written to a
// temporary file of its own and renamed over the old one, so programs ending together
// never leave half a file; a write that fails is said on standard error. After writing,
// the files of sessions that have ended (their leader gone, or its process id now used by
// a later process) are removed from the directory: only regular files named exactly as
// above, never through a link.
//
// The file (8,992 bytes): "VPC-DISP", the layout's version (1), mode, character height,
// cursor shape, 0040:0087h, the blink, line-graphics and 9-dot flags, the 16 palette
// registers, overscan, the DAC and font block 0. It is applied through a mode set and a
// 1110h font load, so the data area, the rows and the CRT controller follow from checked
// values; a file that is not exactly what this machine writes (size, magic, version,
// every field in range) is ignored before anything changes. Screen contents and cursor
// positions are not kept. video::PowerOn itself stays fresh, so tests that call it never
// see a kept state.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace velkore::machine {

// Powers the video on (video::PowerOn) and applies the kept state, if there is one; what
// StartDisplay and FNTLOAD call.
void PowerOnDisplay();

// At power-off: writes the state when the display was powered on and has changed since.
void KeepDisplayState();

// The user's runtime directory for the machine's files ($XDG_RUNTIME_DIR, else
// /tmp/vpc-UID made private), or empty when there is none that is safe to use.
std::string RuntimeDirectory();

namespace display_state {

// The state file's bytes for the display as it is.
std::vector<std::uint8_t> Encode();
// Powers on in the encoded state; false (and nothing changed) when the bytes are not a
// state this machine wrote.
bool Apply(std::span<const std::uint8_t> bytes);
// The name of a file kept for a terminal: "display-pts-3" for "display-" and "/dev/pts/3".
std::string FileNameForTerminal(std::string_view prefix, std::string_view terminal);

// A terminal session: its terminal, its session leader (whose process id is the session's
// id) and when that leader started, which tells it from a later process given its id.
struct TerminalSession {
  std::string terminal;            // "/dev/pts/3"
  std::int64_t leader = 0;         // its process id
  std::uint64_t leader_start = 0;  // clock ticks after boot
};
// "display-pts-3-812-40213": the file name the state is kept under for the session.
std::string FileNameForSession(const TerminalSession& session);
// When the process started, in clock ticks after boot; nothing when it does not exist or
// cannot be read.
std::optional<std::uint64_t> ProcessStartTime(std::int64_t process);
// Removes from `directory` the state files of sessions whose leader has gone or whose
// process id now belongs to another process.
void RemoveEndedSessions(const std::string& directory);
// Where the state is kept for this process, or empty when it is kept nowhere.
std::string StatePath();

}  // namespace display_state
}  // namespace velkore::machine
