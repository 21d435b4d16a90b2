// The record that lets a container survive an import killed part-way.
//
// An import writes its first entry over the container's trailer, so until the new
// trailer is written the block cannot be found. A signal that can be caught cuts the
// import back first (resource_file.h); SIGKILL, or a crash, cannot be caught. So before
// the trailer is touched the container's length and last 20 bytes are recorded beside
// it, in the hidden file ".NAME.reskeep", and the record is dropped once the import is
// over; the next run on the container that finds a record puts the container back as
// it was. A record cut short by a kill while it was written fails its check: the
// container was not touched yet, so it is dropped and nothing else happens.
#pragma once

#include <cstdint>

#include "short_text.h"

namespace velkore::reskeep {

// The record of the container `container` names.
ShortText ImportRecordName(const ShortText& container);

// Records the container as it stands: `length` bytes, the last 20 of them its trailer
// when `trailer` is given. 0, or the status of the write that failed.
std::uint16_t KeepImportRecord(const ShortText& container, std::int32_t length,
                               const unsigned char* trailer);
// 0, or the status of the removal that failed.
std::uint16_t DropImportRecord(const ShortText& container);

enum class Restoring { kNothingToDo, kRestored, kFailed };
// Puts the container back as its record says, when it has one, and drops the record.
// On kFailed `status` says why.
Restoring RestoreAfterKilledImport(const ShortText& container, std::uint16_t& status);

}  // namespace velkore::reskeep
