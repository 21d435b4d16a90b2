// The whole of GLIDEVUE after the platform's start-up: the usage without arguments, else
// the settings, the texts, the viewer and the settings written back when they changed.
// Without arguments the program starts as a console program, so the usage is a plain
// stream.
#pragma once

#include <string>

namespace velkore::glidevue {

// The exit code.
int Run(int argc, char** argv);

// What --help prints: the usage shown without arguments.
std::string UsageText();

}  // namespace velkore::glidevue
