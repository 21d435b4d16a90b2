/*
 * Repeats partial or interrupted writes until every byte is out, writes a whole file through
 * stdio, and names the errno values that count as a full disk.
 */
#include "host_write.h"

#include <cerrno>
#include <cstdio>

namespace velkore::machine {

HostWriteResult WriteWhole(std::size_t count,
                           const std::function<ssize_t(std::size_t done)>& write_from) {
  HostWriteResult result;
  while (result.written < count) {
    const ssize_t put = write_from(result.written);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) {
      // A call that writes nothing and gives no error is reported as EIO, so the loop cannot spin
      // forever.
      result.error = put < 0 ? errno : EIO;
      break;
    }
    result.written += static_cast<std::size_t>(put);
  }
  return result;
}

bool WriteHostFile(const std::string& path, std::string_view bytes) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  return std::fclose(file) == 0 && written;
}

bool IsDiskFull(int error) { return error == ENOSPC || error == EDQUOT || error == EFBIG; }

}  // namespace velkore::machine
