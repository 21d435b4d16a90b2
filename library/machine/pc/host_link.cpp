/*
 * Keeps one Link that holds the host's answers; each Connect call replaces some of them, and each
 * forwarding call runs whatever is installed now. Until connected, the defaults take no input,
 * report none waiting, show and sound nothing, and sleep plainly to the deadline.
 */
#include "host_link.h"

#include <thread>
#include <utility>

namespace velkore::machine::host_link {
namespace {

struct Link {
  std::function<void()> take_input = [] {};
  std::function<bool()> input_waiting = [] { return false; };
  std::function<void()> present = [] {};
  std::function<void(HostTime)> wait = [](HostTime deadline) {
    std::this_thread::sleep_until(deadline);
  };
  std::function<void(double)> sound = [](double) {};
};

Link& TheLink() {
  // A function-local static is built on first use, so Connect calls made during other static
  // initialization still find it constructed.
  static Link link;
  return link;
}

}  // namespace

void ConnectInput(std::function<void()> take_input, std::function<bool()> input_waiting) {
  TheLink().take_input = std::move(take_input);
  TheLink().input_waiting = std::move(input_waiting);
}

void ConnectDisplay(std::function<void()> present, std::function<void(HostTime)> wait) {
  TheLink().present = std::move(present);
  TheLink().wait = std::move(wait);
}

void ConnectSpeaker(std::function<void(double hertz)> sound) {
  TheLink().sound = std::move(sound);
}

void TakeInput() { TheLink().take_input(); }
bool InputWaiting() { return TheLink().input_waiting(); }
void Present() { TheLink().present(); }
void WaitForInput(HostTime deadline) { TheLink().wait(deadline); }
void SoundSpeaker(double hertz) { TheLink().sound(hertz); }

}  // namespace velkore::machine::host_link
