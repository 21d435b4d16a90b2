// The display's settings from the environment (VPC_DISPLAY, VPC_SOUND, VPC_SCREEN_TEXT
// and the others display_power.h lists), and how a setting the machine cannot follow ends the
// program before it starts: going on would show or write something else than the user
// asked for.
#pragma once

#include <string>

namespace velkore::machine::display_settings {

// The variable's value, empty when it is not set.
std::string Get(const char* name);

// Says so on standard error and ends with status 1. Nothing has run yet that would need
// the machine's own way out.
[[noreturn]] void Refuse(const std::string& message);

// A file a setting names must be writable before the program runs, not found unwritable
// when it has ended: refuses the setting otherwise. An empty path names no file.
void RequireWritable(const char* setting, const std::string& path);

}  // namespace velkore::machine::display_settings
