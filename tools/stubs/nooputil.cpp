// NOOPUTIL: does nothing; without arguments it says so.
#include <cstdio>

#include "standard_options.h"

const velkore::machine::ProgramUsage kUsage("Usage: NOOPUTIL [anything...]\nDoes nothing.\n");

int main(int argc, char** argv) {
  // A status answered for the standard options ends the program with it at once, before the
  // notice.
  if (const auto status = velkore::machine::AnswerStandardOptions(argc, argv)) return *status;
  // The notice shows only with no argument past the program name; any argument silences it.
  if (argc < 2) {
    std::fputs(
        "Vantorel Nothing Utility\n"
        "\n"
        "This program does nothing at all and never will.\n"
        "To hide this message, just give it parameters.\n",
        stdout);
  }
  return 0;
}
