/*
 * Answers a DOS program's system queries from the host. The version comes from VPC_DOS_VERSION or
 * defaults to 6.22. The date comes from the local clock and the time from the machine's TimeOfDay.
 * The environment is converted once to code page 437, and the drive answers come from the drive
 * table. RecordCommandLine fills the argument list and program path, so CommandLineArguments and
 * ProgramPath stay empty until it has run.
 */
#include "dos_system.h"

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>

#include "dos_drives.h"
#include "host_names.h"
#include "program_home.h"
#include "replay_settings.h"

extern char** environ;

namespace velkore::machine::dos {
namespace {

std::vector<std::string> g_arguments;
std::string g_program_path;

// The major version goes in the low byte and the minor in the high byte, so 6.22 packs to 1606h.
constexpr std::uint16_t kDefaultVersion = 6 | 22 << 8;  // 6.22

std::uint16_t ParseVersion(const char* text) {
  unsigned major = 0, minor = 0;
  // Fewer than one field parsed means no major number. "3" alone gives 3.00 because minor stays 0,
  // "3.30" gives 1E03h, and a part above 255 falls back to the default.
  if (std::sscanf(text, "%u.%u", &major, &minor) < 1 || major > 255 || minor > 255) {
    return kDefaultVersion;
  }
  return static_cast<std::uint16_t>(major | minor << 8);
}

struct tm LocalNow() {
  const time_t seconds = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  struct tm local {};
  localtime_r(&seconds, &local);
  return local;
}

}  // namespace

void RecordCommandLine(int argc, char** argv) {
  g_arguments.clear();
  for (int i = 1; i < argc; ++i) g_arguments.push_back(DosTextOfHost(argv[i]));
  // The program reads its arguments through argv, so argv is pointed at the DOS text;
  // the strings stay put while the vector is not changed again.
  for (int i = 1; i < argc; ++i) argv[i] = g_arguments[i - 1].data();
  namespace fs = std::filesystem;
  std::error_code error;
  fs::path executable = fs::read_symlink("/proc/self/exe", error);
  // When /proc/self/exe cannot be read, argv[0] is made absolute against the current directory
  // instead.
  if (error && argc > 0) executable = fs::absolute(argv[0], error);
  std::string name = DosNameOfHost(executable.stem().string());
  for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));

  program_home::Locate(executable.string());
  std::string dos_directory = DosPathOfHost(program_home::Directory());
  // A root such as "C:\" already ends in a backslash, so none is added there.
  if (!dos_directory.empty() && dos_directory.back() != '\\') dos_directory += '\\';
  g_program_path = dos_directory + name + ".EXE";
}

std::uint16_t GetVersion() {
  const char* setting = std::getenv("VPC_DOS_VERSION");
  return setting != nullptr && *setting ? ParseVersion(setting) : kDefaultVersion;
}

DosDate GetDate() {
  const struct tm local = LocalNow();
  return {static_cast<std::uint16_t>(local.tm_year + 1900), static_cast<std::uint8_t>(local.tm_mon + 1),
          static_cast<std::uint8_t>(local.tm_mday), static_cast<std::uint8_t>(local.tm_wday)};
}

// The time of day runs on the machine's clock, as the BIOS tick count does, so a run
// with a fixed start time (replay_settings.h) reads the same times at the same moments.
DosTime GetTime() {
  // Dividing by 10'000'000 yields hundredths of a second; 4,530,250 hundredths gives 12:35:02.50
  // through the divisions below.
  const std::int64_t hundredths = TimeOfDay() / 10'000'000;
  return {static_cast<std::uint8_t>(hundredths / 360'000),
          static_cast<std::uint8_t>(hundredths / 6000 % 60),
          static_cast<std::uint8_t>(hundredths / 100 % 60),
          static_cast<std::uint8_t>(hundredths % 100)};
}

const std::vector<std::string>& EnvironmentStrings() {
  // Built on first call only, so later changes to the host environment are not seen.
  static const std::vector<std::string> strings = [] {
    std::vector<std::string> block;
    for (char** variable = environ; variable != nullptr && *variable != nullptr; ++variable) {
      block.push_back(DosTextOfHost(*variable));
    }
    return block;
  }();
  return strings;
}

const std::string& ProgramPath() { return g_program_path; }

const std::vector<std::string>& CommandLineArguments() { return g_arguments; }

std::uint16_t IoctlRemovable(int drive) {
  // Drive 0 means the current drive; 1 is A:.
  if (drive == 0) drive = CurrentDrive();
  // Every mapped drive answers 1 (fixed); 0 (removable) is never returned.
  return DriveMapped(drive) ? 1 : kInvalidDrive;
}

DosCode IoctlDeviceAttributes(int drive, std::uint16_t& attributes) {
  attributes = 0;
  if (drive == 0) drive = CurrentDrive();
  return DriveMapped(drive) ? kSuccess : kInvalidDrive;
}

void CdromDrives(std::uint16_t& count, std::uint16_t& first) {
  count = 0;
  first = 0;
  for (int drive = 1; drive <= kDriveCount; ++drive) {
    if (!DriveIsCdrom(drive)) continue;
    // The first CD-ROM drive is kept 0-based: C: (drive 3) gives 2.
    if (count == 0) first = static_cast<std::uint16_t>(drive - 1);
    ++count;
  }
}

}  // namespace velkore::machine::dos
