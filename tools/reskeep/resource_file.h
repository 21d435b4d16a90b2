// Resource blocks: named files kept behind the end of any other file.
//
// The host file's own bytes are never touched. Behind them come the entries, one after
// the other, and a 20-byte trailer that points back to the first entry, so a reader
// finds the block from the end of the file:
//
//   entry:   Kind(2) Length(4) Attributes(1) Time(4) DataSize(4) NameLength(1) Name 0 Data
//   trailer: 0(2) Start(4) RecordedSize(4) "XBINRSRCv2"
//
// All numbers are little-endian. Length runs from the start of one entry to the next;
// a kind other than 1 (a file) is listed and skipped. When the host content changed
// size after the trailer was written, RecordedSize tells by how much, and Start is
// moved to match; WriteTrailer keeps RawStart equal to the Start it writes.
//
// Writing: an import that fails part-way cuts the file back to the end of the entries
// completed before and writes their trailer, so the container stays readable. Each
// imported entry is committed to the disk before it counts as done; a full disk (160)
// takes it back, and so does a held ending signal (ending_signals.h), which then ends the
// program. A copy whose source runs dry fails with 161. Between two plain files the host
// copies the data itself (copy_file_range), in runs that end where the percentage shown
// changes, so progress is told as for a copy through the buffer. RemoveAll also drops a
// pending new block, so the host comes back byte for byte.
//
// Hostile containers: a trailer whose Start points outside the file is damage (13), a
// walk reads at most one entry past the file's end (13), an entry whose name and data
// run past its Length is damage (13), and a block without a trailer ends where the file
// ends (18). Extraction keeps every file below the target directory while others change
// the tree: a stored drive and leading "\" or "/" are dropped, a ".." part is refused
// with 5, and the file and its directories are made through contained_files.h, so any
// link on the way, and anything but a writable regular file under the name (a FIFO,
// a device), is refused with 5, and the file takes its name only when complete. An
// export of many entries holds the ending signals once and acts on one between files.
#pragma once

#include <cstdint>
#include <functional>

#include "dos_services.h"
#include "file_object.h"
#include "object.h"
#include "short_text.h"

namespace velkore::machine::dos {
class ContainedTree;
}

namespace velkore {

inline constexpr std::uint16_t kFileEntry = 1;
inline constexpr int kTrailerSize = 20;
inline constexpr int kEntryHeaderSize = 15;
inline constexpr std::uint32_t kCopyBufferSize = 10240;

struct ResourceEntry {
  std::int32_t Position = -1;
  std::uint16_t Kind = 0;
  std::uint32_t Length = 0;
  std::uint8_t Attributes = 0;
  std::uint32_t Time = 0;
  std::uint32_t DataSize = 0;
  ShortText Name;
};

// Told of each step of a copy: the resource's name, the percentage done (0 to 100) and
// the bytes moved in the last step; answers false to stop.
using ResourceProgress =
    std::function<bool(const ShortText& name, int percent, std::uint32_t bytes)>;

class TResourceFile : public TObject {
 public:
  // Owns `file` from here on.
  TResourceFile(const ShortText& name, TAbstractFile* file);
  ~TResourceFile() override;

  ShortText ClassName(const ShortText& query) const override;
  void Done() override;

  virtual void SetFileObject(TAbstractFile* file);
  virtual TAbstractFile* GetFileObject();
  virtual bool FileObjectMissing();
  virtual bool IoFailed();
  // True when the entry cannot be used; Status says why (18 at the trailer).
  virtual bool CheckEntry(const ResourceEntry& entry, std::uint32_t bytes_read);
  virtual bool LocateBlock();
  virtual bool WriteTrailer();
  virtual std::uint16_t GetStatus();
  virtual std::uint16_t TakeStatus();
  virtual bool OpenBlock();
  virtual bool CloseBlock();
  virtual bool FirstEntry(const ShortText& name, ResourceEntry& entry);
  virtual bool NextEntry(ResourceEntry& entry);
  virtual bool FindEntry(const ShortText& pattern, ResourceEntry& entry);
  virtual bool ImportFiles(const ShortText& dir, const ShortText& pattern,
                           const ResourceProgress& progress);
  virtual bool ExportEntry(const ShortText& dir, const ResourceEntry& entry,
                           const ResourceProgress& progress);
  virtual bool ExportMatching(const ShortText& dir, const ShortText& pattern,
                              const ResourceProgress& progress);
  virtual bool ExportAll(const ShortText& dir, const ResourceProgress& progress);
  virtual bool CanWrite(const ShortText& name);
  virtual bool RemoveAll();
  virtual std::int32_t TotalSize(int kind);
  virtual std::int32_t CountEntries(int kind);
  virtual bool ReadData(void* buffer, const ResourceEntry& entry);

  unsigned char Buffer[kCopyBufferSize];
  ShortText Signature = "XBINRSRCv2";
  TAbstractFile* FileObject = nullptr;
  std::uint16_t Status = 0;
  ShortText FileName;
  bool ReadOnly = true;
  bool NoAppend = true;
  std::int32_t RawStart = -1;
  std::int32_t Start = -1;
  bool HasBlock = false;
  bool NeedsTrailer = false;
  bool IgnorePaths = false;
  // Asked of each file a wildcard import finds, by the name it was found under: true
  // passes it over. A file an import names is never passed over.
  std::function<bool(const ShortText& source)> PassOver;
  // The stored name of the entry the last ExportMatching or ExportAll stopped at; empty
  // when it stopped at none (it ran through, or the walk itself failed).
  ShortText FailedEntry;

 private:
  // Reads the entry at `position` into `entry` when it checks out.
  bool ReadEntryAt(std::int64_t position, ResourceEntry& entry);
  // Calls `visit` for every entry until it answers false. False when the walk failed
  // other than by running out or being stopped (Status says why); a walk that ran out
  // leaves Status 0.
  bool WalkEntries(const std::function<bool(const ResourceEntry&)>& visit);
  // Appends one found file as an entry; false on an error (in Status).
  bool AppendFile(const ShortText& source, const ShortText& name, const SearchRec& found,
                  const ResourceProgress& progress, bool& go_on);
  // Takes `count` bytes; false when they did not all go out.
  using WriteOut = std::function<bool(const void* bytes, std::uint32_t count)>;
  // Moves the next `count` bytes of a copy; false on an error, which is left in the files.
  using CopyRun = std::function<bool(std::uint32_t count)>;
  // Copies `size` bytes by `copy_run`, in runs of kCopyBufferSize pieces that end where the
  // percentage done changes, telling `progress` of every new percentage with the piece
  // that reached it; false on an error, or when a held signal to stop has arrived (asked
  // before every run; Status then says so). `go_on` turns false when progress answered
  // false.
  bool CopyData(std::uint32_t size, const ShortText& name, const ResourceProgress& progress,
                const CopyRun& copy_run, std::uint32_t& last_piece, bool& go_on);
  // Runs that read an open file through Buffer, a piece at a time, and hand it to `to`.
  CopyRun ThroughBuffer(TAbstractFile& from, const WriteOut& to);
  // Runs from `input` into the container at its position.
  CopyRun IntoContainer(TFile& input);
  // Exports every file entry `wanted` answers true for, stopping at the first failure.
  bool ExportWhere(const ShortText& dir, const ResourceProgress& progress,
                   const std::function<bool(const ResourceEntry&)>& wanted);
  // ExportEntry, making the file in `tree`, which stands for `dir`.
  bool ExportInto(machine::dos::ContainedTree& tree, const ShortText& dir,
                  const ResourceEntry& entry, const ResourceProgress& progress);
  // Writes the entry's data to the file `name` in `tree` (its name `target` for
  // progress), which takes its name only when complete; false on an error (in Status).
  bool WriteContained(machine::dos::ContainedTree& tree, const ShortText& name,
                      const ResourceEntry& entry, const ShortText& target,
                      const ResourceProgress& progress, std::uint32_t& last_piece, bool& go_on);
  // Puts a trailer behind the entries completed before an append failed at `entry_start`.
  void RepairAfterFailedAppend(std::int32_t entry_start);
  // Puts the container's written bytes on the disk, so a full disk is found while the
  // entry can still be taken back; false (Status 160) when they did not all fit.
  bool CommitWrites();
  // True, with Status 5, for a source the block cannot hold: the open container itself,
  // one that would put the container's end beyond a 32-bit signed position, or no file
  // at all (a FIFO, device or socket, which the search marks as a system file here), whose
  // open could wait forever while the ending signals are held.
  bool RefuseSource(const ShortText& source, std::int32_t entry_start, const ShortText& name,
                    const SearchRec& found);
};

}  // namespace velkore
