// A text that comes through a pipe, read as it arrives and never waited for, so that the
// program showing it (GLIDEVUE) goes on taking keys while the writer is slow: standard
// input when it carries the text (`man bash | glidevue`), or a FIFO the user names.
//
// Text and keys cannot share standard input. A program that takes standard input as its
// text does so before the platform starts; standard input then becomes the controlling
// terminal (/dev/tty), so the terminal front-end reads the user's keys from there and no
// byte of the text is ever a key. Without a terminal it becomes /dev/null, and only an
// input script gives keys.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

namespace velkore::machine {

class PipedText {
 public:
  enum class Got { kBytes, kNothingYet, kEnd };

  // Whether standard input carries a text: a pipe, a FIFO, a socket or a file, rather
  // than a terminal or another device.
  static bool StandardInputCarriesText();
  // Takes standard input as the text (above); before the platform starts. Null when it
  // carries none.
  static std::unique_ptr<PipedText> TakeStandardInput();
  // The FIFO `dos_path` names, opened without waiting for its writer; null when the path
  // names no FIFO.
  static std::unique_ptr<PipedText> OpenFifo(std::string_view dos_path);

  PipedText(const PipedText&) = delete;
  PipedText& operator=(const PipedText&) = delete;
  ~PipedText();

  // What has arrived, up to `size` bytes. kEnd once the writer has gone and all was read
  // (or a read failed); a file read to its end gives more should it grow.
  Got Read(char* buffer, std::size_t size, std::size_t& done);
  // The size of the file standard input was taken from, when it was taken; -1 for a
  // pipe or FIFO.
  std::int64_t FileSize() const { return file_size_; }

 private:
  PipedText(int fd, std::int64_t file_size) : fd_(fd), file_size_(file_size) {}

  int fd_;
  std::int64_t file_size_;
};

}  // namespace velkore::machine
