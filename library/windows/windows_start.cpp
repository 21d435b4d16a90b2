/*
 * Starts the layers beneath the windows framework in a fixed order: the platform first, then
 * lists, event scheduler and sound.
 */
#include "windows_start.h"

#include "events.h"
#include "list_unit_start.h"
#include "platform_start.h"
#include "sound.h"

namespace velkore {

void StartWindows(int argc, char** argv) {
  StartPlatform(argc, argv, machine::DisplayUse::kFullScreen, true);
  StartListUnit();
  StartEventScheduler();
  StartSound();
}

}  // namespace velkore
