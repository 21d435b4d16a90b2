// The two options every Linux program answers, --help and --version. They are answered
// before the program does anything else (no screen taken, no file opened), so a
// newcomer can ask any program what it is; the DOS-style options ("/?", "-h") stay
// each program's own.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace velkore::machine {

// The suite's version, the same for every program.
inline constexpr std::string_view kSuiteVersion = "1.0";

// The program's usage as --help prints it, lines ended with "\n". A program's main file
// holds one, made before main runs, so the answer is ready at power-on. A program whose
// usage is built from its own tables names the function that builds it. Without one,
// --help prints "Usage: " and the program's name.
class ProgramUsage {
 public:
  explicit ProgramUsage(std::string_view text);
  explicit ProgramUsage(std::string (*build)());
};

// When the first argument is "--help" or "--version", prints the program's usage, or
// its name and the suite's version, on standard output and gives the status to end
// with (0, or 1 when standard output did not take the answer); nothing otherwise.
// StartMachine asks it first; the placeholders, which start no machine, ask it
// themselves.
std::optional<int> AnswerStandardOptions(int argc, char** argv);

}  // namespace velkore::machine
