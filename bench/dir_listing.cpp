// Reads one directory into a directory list with the file dialogs' six columns, RUNS
// times, and prints the median wall-clock time of a read in milliseconds and the rows
// it gave; bench/dir_list.sh runs it beside `ls -l`.
//   dir_listing DIRECTORY RUNS
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "dir_list.h"
#include "machine.h"
#include "platform_start.h"

namespace {

using namespace velkore;

class Root : public TControl {
 public:
  Root() : TControl(nullptr, "ROOT") { SetDesignBounds(TRect{1, 1, 80, 25}); }
  ~Root() override { TearDown(); }
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: dir_listing DIRECTORY RUNS\n");
    return 2;
  }
  const ShortText directory = ExpandPath(argv[1]);
  const int runs = std::max(std::atoi(argv[2]), 1);
  StartPlatform(1, argv, machine::DisplayUse::kFullScreen, false);
  auto* root = new Root;
  auto* list = new TDirList(root, "DIRECTORY");
  list->SetDesignBounds(TRect{2, 2, 76, 20});
  list->SetColumns(6);
  const std::int16_t widths[] = {0, 13, 4, 8, 6, 9};
  for (int i = 0; i < 6; ++i) list->Columns[i].Width = widths[i];
  root->Show();
  std::vector<double> times;
  for (int run = 0; run < runs; ++run) {
    const auto start = std::chrono::steady_clock::now();
    BeginScreenUpdate();
    list->ReadDirectory(directory);
    EndScreenUpdate();
    times.push_back(
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
            .count());
  }
  std::nth_element(times.begin(), times.begin() + runs / 2, times.end());
  std::printf("%.2f %d\n", times[runs / 2], int(list->Items.Count));
  delete root;
  ReleaseUpdateBuffer();
  machine::PowerOff(0);
}
