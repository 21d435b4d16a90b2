// The "CRT" text device: standard output written into the current window in TextAttr,
// and standard input read a line at a time through the line editor (ReadInputLine).
#pragma once

namespace velkore {

// Makes the device take standard output and input; at exit the platform gives them back
// to DOS.
void InstallCrtDevice();
void RemoveCrtDevice();

}  // namespace velkore
