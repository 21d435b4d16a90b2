// The code page 437 map is plain data: the web build, which has no console to load it
// into, still builds it for the designer's preview.
#include "cp437.h"
#include "linux_console_font.h"

namespace velkore::machine {

std::vector<ConsoleMapEntry> Cp437ConsoleMap() {
  std::vector<ConsoleMapEntry> map;
  for (int code = 1; code < 256; ++code) {
    map.push_back({static_cast<std::uint16_t>(kCp437ToUnicode[code]), static_cast<std::uint16_t>(code)});
  }
  return map;
}

}  // namespace velkore::machine
