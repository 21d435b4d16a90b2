// What the hardware asks of the host, without knowing who answers. The PC's interrupt
// time takes the user's input at every frame edge and shows the picture, its waits
// sleep until input arrives, and the speaker sounds; the rooms above install the
// answers (the input delivery when it is part of the program, the display when it
// starts). Until then no input comes, nothing is shown or heard, and a wait is a plain
// sleep until its deadline.
#pragma once

#include <chrono>
#include <functional>

namespace velkore::machine::host_link {

using HostTime = std::chrono::steady_clock::time_point;

// `take_input` brings what the front-end received into the keyboard and mouse;
// `input_waiting` tells whether there is input to take now.
void ConnectInput(std::function<void()> take_input, std::function<bool()> input_waiting);
// `present` hands the picture over (it decides how often); `wait` sleeps until input
// arrives or the host's clock reaches the deadline.
void ConnectDisplay(std::function<void()> present, std::function<void(HostTime)> wait);
// `sound` is called with the speaker's frequency in hertz, 0 for silence.
void ConnectSpeaker(std::function<void(double hertz)> sound);

void TakeInput();
bool InputWaiting();
void Present();
void WaitForInput(HostTime deadline);
void SoundSpeaker(double hertz);

}  // namespace velkore::machine::host_link
