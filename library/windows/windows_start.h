// Starting a windowed program: the pieces below the framework in their fixed order,
// each putting its exit step on the chain: the platform (full screen, with the fatal
// error report), the lists unit (memory report, built-in key map), the delayed-event
// scheduler and the tone player.
#pragma once

namespace velkore {

void StartWindows(int argc, char** argv);

}  // namespace velkore
