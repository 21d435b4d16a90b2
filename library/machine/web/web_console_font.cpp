// A web page runs on no Linux virtual console: the console's font is never loaded or put
// back, and a passing load has nothing to hand back (linux_console_font.h, whose
// console side the web build leaves out with its kernel calls).
#include "linux_console_font.h"

namespace velkore::machine {

void LoadConsoleFont(const std::uint8_t*, int) {}

void RestoreConsoleFont() {}

std::string LoadConsoleFontForNow(const std::uint8_t*, int) {
  return {};
}

void PutBackConsoleFont(const std::string&) {}

bool LoadWholeConsoleFont(int, int, int, const std::uint8_t*, const std::vector<ConsoleMapEntry>&) {
  return false;
}

std::string LoadWholeConsoleFontForNow(int, int, int, const std::uint8_t*,
                                       const std::vector<ConsoleMapEntry>&) {
  return {};
}

bool OnLinuxConsole() {
  return false;
}

}  // namespace velkore::machine
