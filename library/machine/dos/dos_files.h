// DOS file handles over host files (interrupt 21h functions 3Ch to 43h, 56h, 57h, 5Bh).
//
// Handles 0, 1 and 2 are standard input, output and error; files opened by a program
// get the next free handle from 5 up. Results are DOS codes, never exceptions: a missing
// file is 2, a missing directory "path not found" (3), any host permission or "is a
// directory" error "access denied" (5), a bad handle 6. As on DOS, a write to a full disk
// is not an error: it reports fewer bytes written (the library's file objects make that
// their code 160).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "dos_errors.h"

namespace velkore::machine::dos {

using Handle = std::uint16_t;

inline constexpr Handle kStdIn = 0;
inline constexpr Handle kStdOut = 1;
inline constexpr Handle kStdErr = 2;

// Access in the low three bits of an open mode; sharing bits above them are accepted
// and ignored.
inline constexpr std::uint8_t kOpenRead = 0;
inline constexpr std::uint8_t kOpenWrite = 1;
inline constexpr std::uint8_t kOpenReadWrite = 2;

// File attribute bits.
inline constexpr std::uint8_t kAttrReadOnly = 0x01;
inline constexpr std::uint8_t kAttrHidden = 0x02;
inline constexpr std::uint8_t kAttrSystem = 0x04;
inline constexpr std::uint8_t kAttrVolume = 0x08;
inline constexpr std::uint8_t kAttrDirectory = 0x10;
inline constexpr std::uint8_t kAttrArchive = 0x20;

enum class SeekOrigin : std::uint8_t { kStart = 0, kCurrent = 1, kEnd = 2 };

DosCode CreateFile(std::string_view path, std::uint8_t attributes, Handle& handle);     // 3Ch
DosCode CreateNewFile(std::string_view path, std::uint8_t attributes, Handle& handle);  // 5Bh
DosCode OpenFile(std::string_view path, std::uint8_t mode, Handle& handle);             // 3Dh
DosCode CloseFile(Handle handle);                                                        // 3Eh
DosCode ReadFile(Handle handle, void* buffer, std::uint32_t count, std::uint32_t& done);  // 3Fh
DosCode WriteFile(Handle handle, const void* buffer, std::uint32_t count,
                  std::uint32_t& done);  // 40h
// 40h with a count of zero: the file ends at the current position.
DosCode TruncateFile(Handle handle);
DosCode DeleteFile(std::string_view path);                                                // 41h
DosCode SeekFile(Handle handle, SeekOrigin origin, std::int32_t offset, std::uint32_t& position);  // 42h
DosCode GetFileAttributes(std::string_view path, std::uint8_t& attributes);  // 4300h
DosCode SetFileAttributes(std::string_view path, std::uint8_t attributes);   // 4301h
DosCode RenameFile(std::string_view from, std::string_view to);              // 56h
DosCode GetFileTime(Handle handle, std::uint32_t& packed);                   // 5700h
DosCode SetFileTime(Handle handle, std::uint32_t packed);                    // 5701h
// 68h: puts the bytes written through the handle on the disk; a write fault when some
// of them did not fit, so a writer learns of a full disk before it reports success.
DosCode CommitFile(Handle handle);
DosCode MakeDirectory(std::string_view path);                                // 39h
DosCode RemoveDirectory(std::string_view path);                              // 3Ah

// A host extension for writers that must never leave a half-written file: the new
// content goes to a fresh file beside the one `path` names (following symbolic links, so
// a link goes on pointing at the file it named; another user's link in a sticky directory
// anyone may write is refused, 5: host_links.h), which takes its place only when
// committed, with the old file's permissions. Until then, and after abandoning, the old
// file is untouched. A file with other hard links, or one the process may write in a
// directory it may not, is instead written over in place when committed (room reserved
// first, the old content put back if the writing fails, the ending signals held; only
// SIGKILL or a crash during that write can leave it cut).
DosCode CreateReplacement(std::string_view path, Handle& handle);
// Makes the replacement the file, and closes the handle.
DosCode CommitReplacement(Handle handle);
// Deletes the replacement, and closes the handle.
DosCode AbandonReplacement(Handle handle);

// A host extension for copying between two files on disk: `count` bytes from the file
// pointer of `from` to that of `to`, both moved on, the host copying them itself where it
// can (copy_file_range). `done` says how many arrived: as for WriteFile, a full disk is a
// short count, no error; `ended` tells a short count because `from` ran out first.
// kInvalidFunction, with nothing copied, when either handle is no file on disk.
DosCode CopyFileData(Handle from, Handle to, std::uint32_t count, std::uint32_t& done, bool& ended);

// A host size or file position in DOS's 32 bits. One beyond them (a host file of 4 GiB
// or more) reads as FFFFFFFFh, the largest DOS can tell, never as a wrapped small value.
std::uint32_t DosFileSize(std::int64_t host_size);

// Packed DOS date and time (date in the high word) from host seconds since 1970, in
// local time, and back. Times before 1980 give 1 January 1980.
std::uint32_t PackDosTime(std::int64_t host_seconds);
std::int64_t UnpackDosTime(std::uint32_t packed);

// From now on opening a file never waits: a FIFO without a writer opens at once (its
// first read waits for the writer, as the open would have), one without a reader is
// refused. A full-screen program, whose terminal sends it keys rather than signals, asks
// for this, so that no file the user names can freeze it where it only looks (a program
// that must not wait refuses devices before reading them); a command-line program waits
// at the open as `cat` does.
void NeverWaitToOpen();

// Whether the open handle is a device (the DOS device information's bit 7): a
// terminal, a FIFO or pipe, a character device, rather than a file on a disk.
bool IsDevice(Handle handle);
// Whether the open handle is a character device (a terminal, /dev/zero, /dev/urandom):
// a device that may give data without end, unlike a FIFO, whose writer ends it.
bool IsCharacterDevice(Handle handle);

// Keeps descriptors 0 to 2 taken: one the program was started without is opened on
// /dev/null for reading, so no file the program opens lands there and a write to it
// fails instead of vanishing.
void HoldStandardDescriptors();

// Writes what standard output gathered and closes every handle a program opened
// (abandoning replacements not committed); the exit chain calls it as DOS does at exit.
void CloseAllFiles();

// For the machine's own units that open host files their own way (file_ownership.h):
// makes the descriptor `fd`, opened for `host`, a DOS handle, which owns it from then
// on. kTooManyOpenFiles, with the descriptor closed, when every handle is taken.
DosCode AdoptDescriptor(int fd, const std::string& host, Handle& handle);
// AdoptDescriptor for a regular file the unit has just made, empty and open for reading
// and writing, so nothing about it needs asking of the host (contained_files.h).
DosCode AdoptNewFile(int fd, const std::string& host, Handle& handle);

}  // namespace velkore::machine::dos
