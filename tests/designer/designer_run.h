// A run of GLYFORGE as built, for the tests that drive it end to end: in its own
// directory with the program directory elsewhere (so a font named on the command line is
// found only where the user typed it), headless, on the machine's clock at ten times its
// pace, with the keys of `script`.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "program_runner.h"

namespace suite_test {

inline RunRequest DesignerRun(const std::string& script, Files files = {},
                              std::vector<std::string> args = {}) {
  files["PROG/GLYFORGE.CFG"] = "[GLYFORGE]\r\nCLEAR=TRUE\r\n";
  return {.program = "glyforge",
          .args = std::move(args),
          .files = std::move(files),
          .env = {{"VPC_DISPLAY", "headless"},
                  {"VPC_PROGRAM_DIR", std::string(kWorkDir) + "/PROG"},
                  {"VPC_MACHINE_STATE", "off"},
                  {"VPC_SOUND", "off"},
                  // Fast enough for short runs, slow enough that a busy machine (the
                  // sanitizers, parallel tests) has shown what a step waits for.
                  {"VPC_CLOCK_RATE", "10"},
                  {"VPC_INPUT", script}},
          .timeout_seconds = 60};
}

}  // namespace suite_test
