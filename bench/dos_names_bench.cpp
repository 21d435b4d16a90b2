// DOS name resolution in large directories: creating thousands of new files in one
// directory (an archive being extracted) and opening names whose DOS spelling differs in
// case from the host's in a directory of 20,000 files. Each run starts from a fresh
// temporary directory mounted as drive D:.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "dos_drives.h"
#include "dos_files.h"

namespace {

namespace fs = std::filesystem;
namespace dos = velkore::machine::dos;

std::string NumberedName(const char* format, int number) {
  char name[32];
  std::snprintf(name, sizeof name, format, number);
  return name;
}

// A temporary directory as drive D:, removed again at the end.
class TempDrive {
 public:
  TempDrive() {
    std::string pattern = (fs::temp_directory_path() / "dos-names-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    root_ = fs::canonical(pattern);
    setenv("VPC_DRIVES", ("D=" + root_.string()).c_str(), 1);
    dos::InitDrives();
  }
  ~TempDrive() {
    std::error_code error;
    fs::remove_all(root_, error);
  }
  const fs::path& Root() const { return root_; }

 private:
  fs::path root_;
};

void CreateAndClose(const std::string& dos_name) {
  dos::Handle handle = 0;
  if (dos::CreateFile(dos_name, 0, handle) != dos::kSuccess) std::abort();
  dos::CloseFile(handle);
}

// 4,000 new files in one directory, each created and closed through the DOS layer.
void BM_CreateNewFiles(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    TempDrive drive;
    state.ResumeTiming();
    for (int i = 0; i < 4000; ++i) CreateAndClose(NumberedName("D:\\FILE%04d.TXT", i));
  }
}
BENCHMARK(BM_CreateNewFiles)->Unit(benchmark::kMillisecond)->Iterations(3);

// 1,000 opens in a directory of 20,000 host files. The host names are in lower case, so
// "upper_case" needs a case-insensitive match and "exact" finds the spelling as given.
// The directory was filled before the program started: its time is set an hour back.
void BM_OpenInLargeDirectory(benchmark::State& state, const char* dos_format) {
  for (auto _ : state) {
    state.PauseTiming();
    TempDrive drive;
    for (int i = 0; i < 20000; ++i) {
      const int fd = open((drive.Root() / NumberedName("file%05d.txt", i)).c_str(),
                          O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
      close(fd);
    }
    const struct timespec an_hour_ago[2] = {{time(nullptr) - 3600, 0}, {time(nullptr) - 3600, 0}};
    utimensat(AT_FDCWD, drive.Root().c_str(), an_hour_ago, 0);
    state.ResumeTiming();
    for (int i = 0; i < 1000; ++i) {
      dos::Handle handle = 0;
      if (dos::OpenFile(NumberedName(dos_format, i * 20), dos::kOpenRead, handle) != dos::kSuccess) {
        std::abort();
      }
      dos::CloseFile(handle);
    }
  }
}
BENCHMARK_CAPTURE(BM_OpenInLargeDirectory, upper_case, "D:\\FILE%05d.TXT")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK_CAPTURE(BM_OpenInLargeDirectory, exact, "D:\\file%05d.txt")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
