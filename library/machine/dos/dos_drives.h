// Drive letters over host directories, the way a DOS emulator mounts them.
//
// By default C: is the host's root and the current drive and directory are the host's
// working directory. The setting VPC_DRIVES adds or moves drives:
//     VPC_DRIVES="D=/srv/fonts;E=/media/cdrom,cdrom;C=/home/me/dos"
// A drive marked ",cdrom" answers the CD-ROM queries. The current drive is the one whose
// host directory holds the working directory most closely. Each drive keeps its own
// current directory here; the host process never changes directory. ".." never leaves
// a drive's root.
//
// DOS paths take "\" or "/" between their parts and are resolved case-insensitively
// against the host: a part that exists with exactly that spelling wins, otherwise the
// first entry (in name order) that differs only in the case of its ASCII letters. A part
// that matches nothing keeps the program's spelling, so new files get the name as it was
// written. Only ASCII letters fold, as UpperCase folds only them: "É" (90h) does not find
// "é". An exact spelling costs one lstat; only the case-insensitive search reads the
// directory, through the directory cache. Names are in code page 437 and reach the host
// in UTF-8 (host_names.h).
//
// A path that starts with "/" and holds another "/" is an absolute host path, as a
// Linux user types it ("/home/me/app.cfg"): its parts are looked up from the host's root
// as a DOS path's are, and it belongs to the drive whose root holds it most closely
// (directory links followed, the last name not), whatever the current drive; outside
// every drive it is "path not found" (3).
// DOS programs write "\" between parts, so no DOS path of theirs is read this way.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "dos_errors.h"

namespace velkore::machine::dos {

inline constexpr int kDriveCount = 26;

// A DOS path mapped onto the host.
struct HostPath {
  int drive = 0;           // 1 for A:
  std::string host;        // the host path to use
  bool is_root = false;    // the drive's root directory itself
  DosCode error = kSuccess;  // kPathNotFound when the drive is not mapped
};

// Reads VPC_DRIVES and the host working directory. Called once at start-up; calling it
// again starts afresh (tests use that).
void InitDrives();

bool DriveMapped(int drive);
bool DriveIsCdrom(int drive);
int CurrentDrive();                   // interrupt 21h AH=19h, but 1 for A:
DosCode SetCurrentDrive(int drive);   // AH=0Eh

// AH=47h: the current directory of a drive (0 the current one) without the drive and
// the leading "\", in upper case as DOS reports it; empty in the root.
DosCode GetCurrentDirectory(int drive, std::string& path);
DosCode ChangeDirectory(std::string_view path);  // AH=3Bh

HostPath ResolvePath(std::string_view dos_path);

// The DOS form ("C:\WORK\FONTS") of a host path under one of the drives; empty when no
// drive holds it.
std::string DosPathOfHost(const std::string& host_path);

// An absolute host path in the DOS layer's terms: it starts with "/" and holds another.
bool IsHostPath(std::string_view path);
// The DOS path ("C:\home\me\app.cfg", in the host's letter case) of such a path given
// in code page 437; empty when no drive holds it.
std::string DosPathOfHostPath(std::string_view path);

// The DOS code for a failed host call on a path: a missing file whose directory exists
// is "file not found", a missing directory "path not found".
DosCode CodeForHostError(int host_errno, const std::string& host_path);

}  // namespace velkore::machine::dos
