// runtime_probe halt CODE: two exit steps print their names, then the program halts.
// runtime_probe fill: allocates objects until the heap runs out.
#include <string>
#include <vector>

#include "exit_chain.h"
#include "object.h"
#include "runtime_start.h"
#include "text_output.h"

using namespace velkore;

int main(int argc, char** argv) {
  StartRuntime(argc, argv);
  const std::string command = argc > 1 ? argv[1] : "";
  if (command == "halt" && argc > 2) {
    AddExitStep([] { WriteOutputLine("first step added, last to run"); });
    AddExitStep([] {
      WriteOutputLine("last step added, first to run, exit code " + std::to_string(ExitCode));
    });
    Halt(std::stoi(argv[2]));
  }
  if (command == "fill") {
    AddExitStep([] { WriteOutputLine("exit code " + std::to_string(ExitCode)); });
    // Never destroyed, so the objects stay reachable and no leak is reported at exit.
    static auto* kept = new std::vector<TObject*>;
    for (;;) kept->push_back(new TObject("a name that takes heap"));
  }
  Halt(0);
}
