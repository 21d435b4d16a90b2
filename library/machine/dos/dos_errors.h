// DOS error codes as interrupt 21h returns them in AX with the carry flag set.
#pragma once

#include <cstdint>

namespace velkore::machine::dos {

using DosCode = std::uint16_t;

// Every function of the DOS file layer returns zero when it succeeds; the other codes mark a
// failure.
inline constexpr DosCode kSuccess = 0;
inline constexpr DosCode kInvalidFunction = 1;
inline constexpr DosCode kFileNotFound = 2;
inline constexpr DosCode kPathNotFound = 3;
inline constexpr DosCode kTooManyOpenFiles = 4;
inline constexpr DosCode kAccessDenied = 5;
inline constexpr DosCode kInvalidHandle = 6;
// OpenFile returns this when the low three bits of the open mode are above 2.
inline constexpr DosCode kInvalidAccess = 12;
inline constexpr DosCode kInvalidDrive = 15;
inline constexpr DosCode kRemoveCurrentDir = 16;
inline constexpr DosCode kNotSameDevice = 17;
// FindNextFile returns this once the matches run out, and drops them.
inline constexpr DosCode kNoMoreFiles = 18;
inline constexpr DosCode kSeekError = 25;
// CloseFile, CommitFile and CommitReplacement give this when flushing buffered bytes fails.
inline constexpr DosCode kWriteFault = 29;
inline constexpr DosCode kReadFault = 30;
inline constexpr DosCode kGeneralFailure = 31;
// Only an exclusive create (CreateNewFile) over an existing name gives this.
inline constexpr DosCode kFileExists = 80;

}  // namespace velkore::machine::dos
