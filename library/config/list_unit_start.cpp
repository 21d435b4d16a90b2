/*
 * Installs the exit memory report and built-in key tables, then resets break handling and events.
 */
#include "list_unit_start.h"

#include "command_table.h"
#include "events.h"
#include "memory_report.h"

namespace velkore {

void StartListUnit() {
  InstallMemoryReport();
  InstallBuiltInKeyTables();
  BreakPassThrough = false;
  ClearEvents();
}

}  // namespace velkore
