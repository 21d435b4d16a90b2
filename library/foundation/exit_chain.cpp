#include "exit_chain.h"

#include <vector>

#include "machine.h"

namespace velkore {
namespace {

std::vector<std::function<void()>>& Chain() {
  static std::vector<std::function<void()>> chain;
  return chain;
}

}  // namespace

int ExitCode = 0;

void AddExitStep(std::function<void()> step) { Chain().push_back(std::move(step)); }

void Halt(int code) {
  ExitCode = code;
  // A step is taken off the chain before it runs, so a step that halts again goes on
  // with the steps after it instead of running itself twice.
  auto& chain = Chain();
  while (!chain.empty()) {
    const auto step = std::move(chain.back());
    chain.pop_back();
    step();
  }
  machine::PowerOff(ExitCode);
}

}  // namespace velkore
