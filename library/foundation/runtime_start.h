// Starting the library: the pieces every library-based program starts before its own
// code runs, in their fixed order.
#pragma once

namespace velkore {

// The virtual PC, the heap accounting and the DOS start-up check. Programs call it first
// and end with Halt.
void StartRuntime(int argc, char** argv);

}  // namespace velkore
