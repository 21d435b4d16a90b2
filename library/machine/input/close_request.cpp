#include "close_request.h"

#include <signal.h>
#include <time.h>

#include <algorithm>

namespace velkore::machine::close_request {
namespace {

struct Requests {
  bool listening = false;
  bool waiting = false;  // a close the program has not taken yet
  std::chrono::milliseconds time_to_answer{2000};
  bool timer_made = false;
  timer_t hang_up{};  // sends SIGHUP when it fires
};

Requests& State() {
  static Requests requests;
  return requests;
}

#ifdef __EMSCRIPTEN__
// A web page has no kernel timers (nor a close to ask about: the browser ends the page
// without asking its program).
bool MakeTimer(Requests&) { return false; }
void Arm(Requests&) {}
void Disarm(Requests&) {}
#else
// A signal from a kernel timer, so a program busy far from any input look is hung up
// all the same, without a thread of our own.
bool MakeTimer(Requests& r) {
  if (r.timer_made) return true;
  sigevent fire{};
  fire.sigev_notify = SIGEV_SIGNAL;
  fire.sigev_signo = SIGHUP;
  r.timer_made = timer_create(CLOCK_MONOTONIC, &fire, &r.hang_up) == 0;
  return r.timer_made;
}

// A zero time would disarm the timer: the shortest is a millisecond.
void Arm(Requests& r) {
  const auto after = std::max(r.time_to_answer, std::chrono::milliseconds(1));
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(after);
  itimerspec when{};
  when.it_value.tv_sec = seconds.count();
  when.it_value.tv_nsec = std::chrono::nanoseconds(after - seconds).count();
  timer_settime(r.hang_up, 0, &when, nullptr);
}

void Disarm(Requests& r) {
  const itimerspec never{};
  timer_settime(r.hang_up, 0, &never, nullptr);
}
#endif

}  // namespace

void Listen() {
  State().listening = true;
}

void Ask() {
  Requests& r = State();
  // Without a timer nothing could end a program that never answers: it is hung up now.
  if (!r.listening || !MakeTimer(r)) {
    raise(SIGHUP);
    return;
  }
  if (r.waiting) return;
  r.waiting = true;
  Arm(r);
}

bool Take() {
  Requests& r = State();
  if (!r.waiting) return false;
  r.waiting = false;
  Disarm(r);
  return true;
}

void SetTimeToAnswer(std::chrono::milliseconds time) {
  State().time_to_answer = time;
}

}  // namespace velkore::machine::close_request
