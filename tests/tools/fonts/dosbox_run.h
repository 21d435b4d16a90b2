// Runs DOS programs in DOSBox without a display: a fresh temporary directory is drive
// C:, the commands run from its root, and the files it holds afterwards are the result.
#pragma once

#include <string>
#include <vector>

#include "program_runner.h"

namespace suite_test {

struct DosboxResult {
  // False when DOSBox could not be started or never reached the commands; `log` says why.
  bool started = false;
  std::string log;
  Files files;  // upper-case DOS names, as DOSBox creates them
};

// `machine` is a DOSBox machine type ("vgaonly", "ega", "cga", ...).
DosboxResult RunDosbox(const std::string& machine, const Files& files,
                       const std::vector<std::string>& commands);

}  // namespace suite_test
