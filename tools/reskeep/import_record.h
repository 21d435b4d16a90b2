// The record that lets a container survive an import killed part-way.
//
// An import writes its first entry over the container's trailer, so until the new
// trailer is written the block cannot be found. A signal that can be caught cuts the
// import back first (resource_file.h); SIGKILL, or a crash, cannot be caught. So before
// the trailer is touched the container's length and last 20 bytes are recorded beside
// it, in the hidden file ".NAME.reskeep", and the record is dropped once the import is
// over. A run that may write the container and finds the record puts the container back
// as it was; a run that only reads it reads it as the record describes it
// (recorded_container.h), which is also what it held while an import still runs.
//
// The record sits where others may write too (a shared sticky directory), and the
// container may have been replaced since it was written, so it is trusted only when it is
// the run's own: a regular file (never read through a link, never waited on) owned by
// the running user, who also owns the container; made for this container (its device
// and inode); and the container still holds, before the recorded end, what it held
// then (a check over its catalogue, found from the recorded trailer, and the bytes
// before that trailer, so a container copied over in place is told apart). Any other
// record is never acted on. The record is made new, never through a link; an import
// that finds one of the user's own records that is no longer true removes it first, and
// one that finds anything else under the name fails, naming it, before it changes the
// container. A record cut short by a kill while it was written does not check out: the
// container was not touched yet.
#pragma once

#include <cstdint>

#include "recorded_container.h"
#include "short_text.h"

namespace velkore::reskeep {

// ImportRecord, what a record holds, lies in recorded_container.h, which reads the
// container by it.

// The record of the container `container` names.
ShortText ImportRecordName(const ShortText& container);

// Records the container as it stands: `length` bytes, the last 20 of them its trailer
// when `trailer` is given. 0, or the status of what failed (5 when another file that is
// not the user's stands under the record's name).
std::uint16_t KeepImportRecord(const ShortText& container, std::int32_t length,
                               const unsigned char* trailer);
// 0, or the status of the removal that failed.
std::uint16_t DropImportRecord(const ShortText& container);

enum class RecordFound {
  kNone,
  kOwn,     // the run's own record of the container as it stands
  kNotOwn,  // something else under the record's name: it is never acted on
  kCut,     // the run's own record, cut short by a kill while it was written, before the
            // container was touched: nothing to put back
  kFailed,  // what stands there could not be read
};
// Looks for the container's record; `record` is filled in when it is the run's own. On
// kFailed `status` says why.
RecordFound FindImportRecord(const ShortText& container, ImportRecord& record,
                             std::uint16_t& status);
// Puts the container back as its own record says and drops the record; 0 or the status
// of what failed.
std::uint16_t PutBackAsRecorded(const ShortText& container, const ImportRecord& record);

}  // namespace velkore::reskeep
