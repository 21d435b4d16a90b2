// Writing a run of bytes to a host file descriptor, as many calls as it takes.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace velkore::machine {

// How a run of host writes ended. `error` is 0 when every byte went out, else the host
// error that stopped it (EIO for a write that took no byte and gave no error: another
// try would fare no better).
struct HostWriteResult {
  std::size_t written = 0;
  int error = 0;
};

// Calls `write_from(done)`, a write(2) or pwrite(2) of the bytes from `done` on, until
// `count` bytes are written or it fails; a call interrupted by a signal is made again.
HostWriteResult WriteWhole(std::size_t count, const std::function<ssize_t(std::size_t done)>& write_from);

// Writes `bytes` as the whole of the host file `path` (made or emptied first); true only
// when every byte went out and the file closed without an error.
bool WriteHostFile(const std::string& path, std::string_view bytes);

// A full disk or quota, or a file grown past its limit: DOS reports fewer bytes
// written, not an error.
bool IsDiskFull(int error);

}  // namespace velkore::machine
