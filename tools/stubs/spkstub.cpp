// SPKSTUB: stands in for the speaker audio utility and only announces itself.
#include <cstdio>

#include "standard_options.h"

const velkore::machine::ProgramUsage kUsage("Usage: SPKSTUB\nAnnounces itself.\n");

int main(int argc, char** argv) {
  if (const auto status = velkore::machine::AnswerStandardOptions(argc, argv)) return *status;
  std::fputs("Placeholder application for Vantorel PC Speaker Audio Utility\n", stdout);
  return 0;
}
