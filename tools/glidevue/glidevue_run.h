// The whole of GLIDEVUE after the platform's start-up: the usage without a text to show,
// else the settings, the texts, the viewer and the settings written back when they
// changed. Without a text the program starts as a console program, so the usage is a
// plain stream.
#pragma once

#include <memory>
#include <string>

namespace velkore::machine {
class PipedText;
}

namespace velkore::glidevue {

// Whether the program shows standard input's text: "-" is among the arguments, or there
// are none and standard input is a pipe or a file (a terminal gets the usage). Before the
// platform starts, which takes the keys from the terminal then.
bool ShowsStandardInput(int argc, char** argv);

// The exit code; `piped` is standard input's text when the program shows it.
int Run(int argc, char** argv, std::unique_ptr<machine::PipedText> piped);

// What --help prints: the usage shown without arguments.
std::string UsageText();

}  // namespace velkore::glidevue
