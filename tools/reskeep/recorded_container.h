// A container as its import record describes it (import_record.h): the length it had
// before the import, and its trailer then in its last 20 bytes, whatever an import that
// was killed, or still runs, has written from there on. The bytes before the trailer are
// the container's own: an import never writes before the trailer it found. Only read:
// a run that may not write the container reads the entries that were there before the
// import, and leaves putting the container back to a run that may.
#pragma once

#include <cstdint>

#include "file_object.h"
#include "resource_file.h"

namespace velkore::reskeep {

// The container before an import, and what binds the import record to it.
struct ImportRecord {
  std::int32_t Length = 0;
  bool HasTrailer = false;
  unsigned char Trailer[kTrailerSize] = {};
  std::uint64_t Device = 0;
  std::uint64_t Inode = 0;
  std::uint64_t Content = 0;
};

class TRecordedContainer : public TFile {
 public:
  explicit TRecordedContainer(const ImportRecord& record);
  ~TRecordedContainer() override;

  // Always read-only.
  void Reset() override;
  void Rewrite() override;
  std::int32_t FileSize() override;
  void BlockRead(void* buffer, std::uint32_t count, std::uint32_t& done) override;

  // The size of the file itself, which may be longer than the recorded length.
  std::int32_t HostSize();

 private:
  ImportRecord record_;
};

}  // namespace velkore::reskeep
