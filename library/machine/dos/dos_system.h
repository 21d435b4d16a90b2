// The rest of DOS a program asks for: version, date and time, the environment block, the
// program's own path, drive queries, the CD-ROM extension and the interrupt vectors.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "dos_errors.h"

namespace velkore::machine::dos {

// Interrupt 21h AH=30h: major version in the low byte, minor in the high byte. The
// machine reports DOS 6.22; the setting VPC_DOS_VERSION ("3.30") makes it another.
std::uint16_t GetVersion();

struct DosDate {
  std::uint16_t year = 0;
  std::uint8_t month = 0, day = 0, day_of_week = 0;  // day_of_week 0 for Sunday
};
struct DosTime {
  std::uint8_t hour = 0, minute = 0, second = 0, hundredths = 0;
};
DosDate GetDate();  // 2Ah
DosTime GetTime();  // 2Ch

// The environment block: "NAME=value" strings in the order the host gave them, in code
// page 437 (host_names.h).
const std::vector<std::string>& EnvironmentStrings();

// Called by StartMachine: keeps the arguments in code page 437, points argv at them and
// works out the program's DOS path.
void RecordCommandLine(int argc, char** argv);

// Argument 0 as a DOS path: the program's own directory (program_home.h) and its
// upper-case name with ".EXE", as in "C:\OPT\SUITE\BIN\CONFWARD.EXE".
const std::string& ProgramPath();

// The arguments after argument 0, in code page 437.
const std::vector<std::string>& CommandLineArguments();

// Interrupt 21h AX=4408h: 0 removable, 1 fixed, else a DOS error code (15 for a drive
// that does not exist). Host drives are fixed disks.
std::uint16_t IoctlRemovable(int drive);
// AX=4409h: the device attribute word (bit 12 set for a network drive).
DosCode IoctlDeviceAttributes(int drive, std::uint16_t& attributes);

// Interrupt 2Fh AX=1500h: how many CD-ROM drives there are and the first of them (0 for
// A:). The drives marked ",cdrom" in VPC_DRIVES; a gap between them is not reported.
void CdromDrives(std::uint16_t& count, std::uint16_t& first);

}  // namespace velkore::machine::dos
