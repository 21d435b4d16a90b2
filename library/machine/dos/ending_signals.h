// The signals that end a program from outside (SIGINT, SIGTERM, SIGHUP, SIGQUIT), held
// back while it changes a file that a sudden end would leave broken.
//
// Held signals wait, blocked, instead of ending the program at once; the program asks
// between steps whether one is waiting, puts its file in order and lets go: the waiting
// signal then ends it as it would have, so the shell sees the same ending. A signal the
// program was started with ignored or blocked is none of this unit's business: it stays
// as it was and never counts as waiting. SIGKILL cannot be held; a program that must
// survive it keeps a record to repair from. Holds nest: only the outermost lets go.
//
// A hold covers only calls that cannot wait for another party (a FIFO's other end, a
// lock, a terminal), so it lasts as long as the work on the disk itself; a step that
// may take long asks Pending and gives way (the write in place, host_replacement.h).
#pragma once

namespace velkore::machine::ending_signals {

void Hold();
// Whether one of the held signals has arrived (false while nothing is held).
bool Pending();
// Ends the hold; a signal that arrived meanwhile takes effect now.
void Release();

// Holds for as long as it lives.
class Held {
 public:
  Held() { Hold(); }
  ~Held() { Release(); }
  Held(const Held&) = delete;
  Held& operator=(const Held&) = delete;
};

}  // namespace velkore::machine::ending_signals
