#include "piped_text.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "dos_drives.h"

namespace velkore::machine {
namespace {

bool CarriesText(const struct stat& status) {
  return S_ISFIFO(status.st_mode) || S_ISSOCK(status.st_mode) || S_ISREG(status.st_mode);
}

// Standard input from now on: the user's terminal, else nothing.
void PutTerminalOnStandardInput() {
  int keys = open("/dev/tty", O_RDWR | O_NOCTTY);
  if (keys < 0) keys = open("/dev/null", O_RDONLY);
  if (keys < 0 || keys == STDIN_FILENO) return;
  dup2(keys, STDIN_FILENO);
  close(keys);
}

}  // namespace

bool PipedText::StandardInputCarriesText() {
  struct stat status {};
  return fstat(STDIN_FILENO, &status) == 0 && CarriesText(status);
}

std::unique_ptr<PipedText> PipedText::TakeStandardInput() {
  struct stat status {};
  if (fstat(STDIN_FILENO, &status) != 0 || !CarriesText(status)) return nullptr;
  const int fd = fcntl(STDIN_FILENO, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
  if (fd < 0) return nullptr;
  PutTerminalOnStandardInput();
  const std::int64_t size = S_ISREG(status.st_mode) ? status.st_size : -1;
  return std::unique_ptr<PipedText>(new PipedText(fd, size));
}

std::unique_ptr<PipedText> PipedText::OpenFifo(std::string_view dos_path) {
  const dos::HostPath path = dos::ResolvePath(dos_path);
  if (path.error != dos::kSuccess) return nullptr;
  // Without O_NONBLOCK the open would wait for a writer.
  const int fd = open(path.host.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return nullptr;
  struct stat status {};
  if (fstat(fd, &status) != 0 || !S_ISFIFO(status.st_mode)) {
    close(fd);
    return nullptr;
  }
  return std::unique_ptr<PipedText>(new PipedText(fd, -1));
}

PipedText::~PipedText() {
  close(fd_);
}

PipedText::Got PipedText::Read(char* buffer, std::size_t size, std::size_t& done) {
  done = 0;
  // A FIFO whose writer has not come yet shows nothing here, not its end (Linux reports
  // no hang-up before a first writer has gone).
  pollfd wanted{fd_, POLLIN, 0};
  if (poll(&wanted, 1, 0) <= 0) return Got::kNothingYet;
  const ssize_t got = read(fd_, buffer, size);
  if (got > 0) {
    done = static_cast<std::size_t>(got);
    return Got::kBytes;
  }
  if (got < 0 && (errno == EINTR || errno == EAGAIN)) return Got::kNothingYet;
  return Got::kEnd;
}

}  // namespace velkore::machine
