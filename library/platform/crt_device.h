// The "CRT" text device: standard output written into the current window in TextAttr.
#pragma once

namespace velkore {

// Makes the device take standard output; at exit the platform gives it back to DOS.
void InstallCrtDevice();
void RemoveCrtDevice();

}  // namespace velkore
