// What the unit of lists and settings files sets up before a program's own code runs:
// the exit memory report, the built-in key map (so that keys give their commands before
// any key map is loaded), and Ctrl-Break and Ctrl-C as system events instead of the end
// of the program.
#pragma once

namespace velkore {

// After StartPlatform; the delayed-event scheduler starts after it.
void StartListUnit();

}  // namespace velkore
