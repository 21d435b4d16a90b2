/*
 * Reads environment settings and ends the program with status 1 on one it cannot follow.
 * RequireWritable opens the named file for append, which creates a missing file.
 */
#include "display_settings.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace velkore::machine::display_settings {

std::string Get(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

void Refuse(const std::string& message) {
  std::fprintf(stderr, "%s\n", message.c_str());
  std::exit(1);
}

void RequireWritable(const char* setting, const std::string& path) {
  if (path.empty()) return;
  std::FILE* file = std::fopen(path.c_str(), "ab");
  // A failing fclose refuses too, with errno then from fclose.
  if (file == nullptr || std::fclose(file) != 0) {
    Refuse(std::string(setting) + ": cannot write \"" + path + "\": " + std::strerror(errno));
  }
}

}  // namespace velkore::machine::display_settings
