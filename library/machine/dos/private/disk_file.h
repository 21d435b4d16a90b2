// A file on disk as a DOS handle sees it: a file pointer of its own, reads through a
// read-ahead buffer and writes gathered behind (64 KiB each), so the many small reads,
// writes and seeks of DOS-era code (a line at a time, step back, read again) cost no host
// calls while they stay inside the buffers.
//
// DOS reports a full disk by writing fewer bytes than asked. A gathered write that does
// not fit is only found when it goes to the disk; from then on every write reports
// nothing written and closing reports a write fault, so the loss is never silent, until
// the file is cut back to where the lost bytes began: what is left is then whole again.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "host_write.h"

namespace velkore::machine::dos {

// The DOS code of a run of writes: a full disk is no error (the count tells), a handle
// the host will not write to is access denied, anything else a write fault.
std::uint16_t WriteCode(const HostWriteResult& result);

class DiskFile {
 public:
  DiskFile(int fd, bool writable);
  // One whose size is known, with no need to ask the host.
  DiskFile(int fd, bool writable, off_t size);

  // Answers a DOS code, as the DOS functions do.
  std::uint16_t Read(char* bytes, std::uint32_t count, std::uint32_t& done);
  std::uint16_t Write(const char* bytes, std::uint32_t count, std::uint32_t& done);
  // Moves the file pointer; false when it would go before the start.
  bool Seek(off_t position);
  off_t Position() const { return position_; }
  // The size, the bytes not yet on disk included.
  off_t Size() const;
  std::uint16_t TruncateHere();
  // Puts gathered bytes on the disk; false when they did not all fit (or fit before).
  bool Flush();
  // Copies `count` bytes from `source`'s file pointer to this one's, moving both on. The
  // host copies them itself, without passing them through the program, where it can;
  // otherwise, and for whatever it did not copy, they go through Read and Write. `done`
  // as for Write (a full disk is a short count, no error); `ended` when `source` ran out
  // first.
  std::uint16_t CopyFrom(DiskFile& source, std::uint32_t count, std::uint32_t& done, bool& ended);

 private:
  int fd_;
  bool writable_;
  off_t position_ = 0;
  off_t size_ = 0;  // as this handle last knew it; DOS files are not shared while open
  // Not cleared before a read fills it: a small file costs the pages it reads, not the
  // whole buffer's.
  std::unique_ptr<char[]> ahead_;
  std::size_t ahead_size_ = 0;
  off_t ahead_start_ = 0;
  std::vector<char> behind_;
  off_t behind_start_ = 0;
  bool lost_write_ = false;
  off_t lost_from_ = 0;  // the first byte that did not reach the disk
};

}  // namespace velkore::machine::dos
