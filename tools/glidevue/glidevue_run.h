// The whole of GLIDEVUE after the platform's start-up: the usage without arguments, else
// the settings, the texts, the viewer and the settings written back when they changed.
#pragma once

namespace velkore::glidevue {

// The exit code.
int Run(int argc, char** argv);

}  // namespace velkore::glidevue
