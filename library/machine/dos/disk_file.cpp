#include "disk_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "dos_errors.h"

namespace velkore::machine::dos {
namespace {

constexpr std::size_t kBufferBytes = 65536;

}  // namespace

std::uint16_t WriteCode(const HostWriteResult& result) {
  if (result.error == 0 || IsDiskFull(result.error)) return kSuccess;
  return result.error == EBADF ? kAccessDenied : kWriteFault;
}

DiskFile::DiskFile(int fd, bool writable) : fd_(fd), writable_(writable) {
  struct stat info;
  if (fstat(fd, &info) == 0) size_ = info.st_size;
}

DiskFile::DiskFile(int fd, bool writable, off_t size) : fd_(fd), writable_(writable), size_(size) {}

off_t DiskFile::Size() const {
  // Where the last gathered bytes began says nothing once they are gone: a file cut
  // shorter since then ends where it was cut.
  if (behind_.empty()) return size_;
  return std::max(size_, behind_start_ + static_cast<off_t>(behind_.size()));
}

bool DiskFile::Seek(off_t position) {
  if (position < 0) return false;
  position_ = position;
  return true;
}

bool DiskFile::Flush() {
  if (!lost_write_) {
    const HostWriteResult result = WriteWhole(behind_.size(), [this](std::size_t done) {
      return pwrite(fd_, behind_.data() + done, behind_.size() - done,
                    behind_start_ + static_cast<off_t>(done));
    });
    lost_write_ = result.error != 0;
    lost_from_ = behind_start_ + static_cast<off_t>(result.written);
    size_ = std::max(size_, lost_from_);
  }
  behind_.clear();
  return !lost_write_;
}

std::uint16_t DiskFile::Read(char* bytes, std::uint32_t count, std::uint32_t& done) {
  done = 0;
  if (!behind_.empty()) Flush();
  while (done < count) {
    const off_t offset = position_ - ahead_start_;
    if (offset >= 0 && offset < static_cast<off_t>(ahead_size_)) {
      const std::size_t take = std::min<std::size_t>(ahead_size_ - offset, count - done);
      std::copy_n(ahead_.get() + offset, take, bytes + done);
      done += static_cast<std::uint32_t>(take);
      position_ += static_cast<off_t>(take);
      continue;
    }
    // Left uninitialised (the web build's library has no make_unique_for_overwrite).
    if (!ahead_) ahead_.reset(new char[kBufferBytes]);
    ahead_size_ = 0;
    ssize_t got;
    do {
      got = pread(fd_, ahead_.get(), kBufferBytes, position_);
    } while (got < 0 && errno == EINTR);
    if (got < 0) return errno == EBADF || errno == EISDIR ? kAccessDenied : kReadFault;
    if (got == 0) break;
    ahead_size_ = static_cast<std::size_t>(got);
    ahead_start_ = position_;
  }
  return kSuccess;
}

std::uint16_t DiskFile::Write(const char* bytes, std::uint32_t count, std::uint32_t& done) {
  done = 0;
  if (!writable_) return kAccessDenied;
  ahead_size_ = 0;
  if (lost_write_) return kSuccess;  // the disk is full: nothing more is written
  const bool follows = behind_start_ + static_cast<off_t>(behind_.size()) == position_;
  if (!behind_.empty() && (!follows || behind_.size() + count > kBufferBytes)) Flush();
  if (behind_.empty()) behind_start_ = position_;
  if (count < kBufferBytes) {
    behind_.insert(behind_.end(), bytes, bytes + count);
    done = count;
  } else {
    const HostWriteResult result = WriteWhole(count, [&](std::size_t from) {
      return pwrite(fd_, bytes + from, count - from, position_ + static_cast<off_t>(from));
    });
    done = static_cast<std::uint32_t>(result.written);
    size_ = std::max(size_, position_ + static_cast<off_t>(done));
    if (const std::uint16_t code = WriteCode(result); code != kSuccess) return code;
  }
  position_ += done;
  return kSuccess;
}

std::uint16_t DiskFile::CopyFrom(DiskFile& source, std::uint32_t count, std::uint32_t& done,
                                 bool& ended) {
  done = 0;
  ended = false;
  if (!writable_) return kAccessDenied;
  bool full = false;
  // Gathered bytes go first, the host reading the source as it stands on the disk.
  if (!lost_write_ && Flush() && source.Flush()) {
    ahead_size_ = 0;
    off_t from = source.position_;
    while (done < count) {
      const ssize_t copied = copy_file_range(source.fd_, &from, fd_, &position_, count - done, 0);
      if (copied < 0 && errno == EINTR) continue;
      full = copied < 0 && IsDiskFull(errno);
      // Anything else (another file system, a kernel without the call, the source's
      // end) is left to the reads and writes below, which tell which end it was.
      if (copied <= 0) break;
      done += static_cast<std::uint32_t>(copied);
    }
    source.position_ = from;
    size_ = std::max(size_, position_);
  }
  if (full) return kSuccess;
  std::vector<char> buffer(std::min<std::size_t>(kBufferBytes, count - done));
  while (done < count) {
    const auto wanted =
        static_cast<std::uint32_t>(std::min<std::size_t>(buffer.size(), count - done));
    std::uint32_t got = 0;
    std::uint16_t code = source.Read(buffer.data(), wanted, got);
    if (code != kSuccess) return code;
    if (got == 0) {
      ended = true;
      break;
    }
    std::uint32_t put = 0;
    code = Write(buffer.data(), got, put);
    done += put;
    if (code != kSuccess || put < got) return code;
  }
  return kSuccess;
}

std::uint16_t DiskFile::TruncateHere() {
  ahead_size_ = 0;
  Flush();
  if (ftruncate(fd_, position_) != 0) {
    return errno == EINVAL || errno == EBADF ? kAccessDenied : kWriteFault;
  }
  size_ = position_;
  // Cut at or before the first lost byte, the file holds only bytes that were written.
  if (lost_write_ && position_ <= lost_from_) lost_write_ = false;
  return kSuccess;
}

}  // namespace velkore::machine::dos
