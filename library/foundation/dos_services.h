// The library's thin layer over DOS: the start-up check, the switch character, the
// program's own path, the environment, path expansion, directory search and creation,
// drive queries, date and time. DosError holds the result of the last operation that
// sets it, in place of exceptions.
#pragma once

#include <cstdint>

#include "dos_search.h"
#include "file_object.h"
#include "short_text.h"

namespace velkore {

extern std::uint16_t DosError;
// The character that starts a command-line option: "/" unless SWITCHCHAR says otherwise.
extern char SwitchChar;

// The result of a directory search. Reserved is DOS's private search state. Name holds
// the whole host name, which may be longer than DOS's 8.3.
//
// Two host additions: FullSize is the size past DOS's 32 bits (Size reads FFFFFFFFh from
// 4 GiB on), and NameCut says that the name's code page 437 spelling is longer than a
// text holds, so Name is only its start and would open another file or none.
struct SearchRec {
  machine::dos::SearchState Reserved;
  std::uint8_t Attr = 0;
  std::uint32_t Time = 0;
  std::uint32_t Size = 0;
  ShortText Name;
  std::uint64_t FullSize = 0;
  bool NameCut = false;
};

struct DateTime {
  std::uint16_t Year = 0, Month = 0, Day = 0, Hour = 0, Min = 0, Sec = 0;
};

inline constexpr std::uint8_t kAnyFile = 0x3F;
inline constexpr std::uint8_t kReadOnlyAttr = 0x01;
inline constexpr std::uint8_t kHiddenAttr = 0x02;
inline constexpr std::uint8_t kSystemAttr = 0x04;
inline constexpr std::uint8_t kDirectoryAttr = 0x10;
inline constexpr std::uint8_t kArchiveAttr = 0x20;

// "DOS 4.00": the major version from the low byte, the minor (two digits) from the high.
ShortText DosVersionText(std::uint16_t version);
// Runs before any program code: a DOS older than 4 ends the program with code 1 and a
// message; then SwitchChar is taken from the environment.
void DosStartupCheck();

ShortText ProgramFileName();
ShortText ProgramBaseName();
ShortText ProgramDir();

int EnvCount();
ShortText EnvStr(int index);
ShortText GetEnv(const ShortText& name);

// "/" counts as "\", and a ".." that climbs to a drive's root gives "C:\", not "C:" (the
// drive's current directory). An absolute host path ("/home/me/app.cfg", a "/" first and
// another later) expands to the DOS path of the drive holding it, or stays as it is when
// no drive does, so every call on it fails (MakeDirTree with 3).
ShortText ExpandPath(const ShortText& path);
ShortText DirWithSlash(const ShortText& path);
ShortText StripTrailingSlash(const ShortText& path);
ShortText AddSlash(const ShortText& path);
ShortText DirOf(const ShortText& path);
bool PathExists(const ShortText& path);
bool FileExists(const ShortText& path);
bool DirExists(const ShortText& path);
std::uint16_t MakeDirTree(const ShortText& path);
void FindFirst(const ShortText& path, std::uint8_t attr, SearchRec& rec);
void FindNext(SearchRec& rec);

// A command-line argument is an option when it starts with SwitchChar, unless it is an
// absolute host path: "/home/me/app.cfg" starts with "/" and holds another "/", which no
// option of the suite does, so it is a file name.
bool IsOptionArgument(const ShortText& argument);

int CurrentDrive();
// The current drive and directory ("C:\WORK"); DOS functions 19h and 47h.
ShortText GetDir();
// Makes `path` ("D:\FONTS", "..", "\") the current directory, and its drive the current
// drive when it names one (functions 0Eh and 3Bh); DosError tells whether it worked.
void ChDir(const ShortText& path);
bool DriveValid(int drive);
bool DriveRemovable(int drive);
bool DriveRemote(int drive);
bool DriveIsCDROM(int drive);
void GetDate(std::uint16_t& year, std::uint16_t& month, std::uint16_t& day,
             std::uint16_t& day_of_week);
void GetTime(std::uint16_t& hour, std::uint16_t& minute, std::uint16_t& second,
             std::uint16_t& hundredths);
void UnpackTime(std::uint32_t packed, DateTime& dt);
std::uint32_t GetIntVector(std::uint8_t number);
void SetFileAttr(const TFile& file, std::uint8_t attr);
void SetFileTime(const TFile& file, std::uint32_t packed);
// Puts what was written to the open file on the disk (DOS function 68h); DosError is not
// 0 when some of it did not fit.
void CommitFile(const TFile& file);
// Whether the open file is a device rather than a file on a disk (DOS function 4400h,
// bit 7): a terminal, a FIFO or another stream that may wait for data without end.
bool IsDevice(const TFile& file);
// Whether the open file is a character device (a terminal, /dev/zero): one of the
// devices IsDevice names that no writer ends, unlike a FIFO.
bool IsCharacterDevice(const TFile& file);
// Waits up to `seconds` until no other program holds the file `path` names, then holds
// it for this one until it ends, so that a file read, changed and written back loses no
// update another program made meanwhile (file_hold.h). False, with DosError set, when
// the wait was in vain or the file could not be looked at.
bool HoldFile(const ShortText& path, int seconds);
// As HoldFile, for a program that replaces the file or creates it: the hold is a lock
// file beside it, which no one who may only read the file can take (file_hold.h).
bool HoldForWriting(const ShortText& path, int seconds);
// Whether both paths reach the same existing file, however they are spelled or linked.
bool SameFile(const ShortText& a, const ShortText& b);

}  // namespace velkore
