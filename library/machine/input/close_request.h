// The user closing the host's view of the PC (the window; an input script's close step).
// For a program that never said otherwise that is a hang-up: it ends at once, as on
// SIGHUP, exit steps and all. A program with an ending of its own (settings it keeps,
// a screen it gives back) listens instead: a close is then a request it takes when it
// next looks for input, and ends its own way. One that has not taken it two seconds
// after the close (busy, hung, or not looking) is hung up all the same, by a host timer
// that fires whatever the program does. Taking the request stops that timer: the program
// is answering, and may ask the user before it ends; should it then not end, the next
// close asks again with the same time to answer.
#pragma once

#include <chrono>

namespace velkore::machine::close_request {

// From now on a close is a request this program takes, not a hang-up.
void Listen();

// The user closed the view: a request when the program listens, else the hang-up. A
// close while one waits untaken changes nothing, so its time keeps running.
void Ask();

// Whether a close waits for the program; taking it stops the hang-up to come.
bool Take();

// How long a request waits to be taken before the hang-up (two seconds; tests shorten it).
void SetTimeToAnswer(std::chrono::milliseconds time);

}  // namespace velkore::machine::close_request
