/*
 * Collects a terminal's answers to queries about pixel graphics and cell size, and keeps them
 * apart from the keys the user typed meanwhile. ProbeTerminalPixels writes the queries, then reads
 * input until the answers are complete or the time limit passes, feeding each read to
 * TerminalPixelAnswers. Feed holds back unfinished escape sequences until more bytes come; Answer
 * takes one sequence and records what it tells. Result prefers sixel over kitty, and the typed
 * bytes go back to the caller.
 */
#include "terminal_probe.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <vector>

#include "host_write.h"
#include "terminal_input_parser.h"

namespace velkore::machine {
namespace {

constexpr char kEscape = 0x1B;
// Longer unfinished answers are garbage; a kitty answer carries an error text.
constexpr std::size_t kLongestControl = 64, kLongestString = 512;

}  // namespace

void TerminalPixelAnswers::Feed(std::string_view bytes) {
  pending_ += bytes;
  // A byte outside an escape sequence is typed input. An escape sequence that is still incomplete
  // (Answer returns 0) stays in pending_ for the next call.
  while (!pending_.empty()) {
    std::size_t used = 1;
    if (pending_[0] == kEscape) {
      used = Answer();
      if (used == 0) return;
    } else {
      typed_ += pending_[0];
    }
    pending_.erase(0, used);
  }
}

std::size_t TerminalPixelAnswers::Answer() {
  if (pending_.size() < 2) return 0;
  if (pending_[1] == '_') {  // an APC string, ended by ST
    const std::size_t end = pending_.find("\x1b\\", 2);
    // An APC with no ST yet is waited for, unless it has grown past kLongestString; then it is
    // dropped whole.
    if (end == std::string::npos) return pending_.size() > kLongestString ? pending_.size() : 0;
    const std::string_view body = std::string_view(pending_).substr(2, end - 2);
    // A kitty graphics reply starts with G and carries ;OK only on success; an error reply leaves
    // kitty_ unset.
    if (body.starts_with("G") && body.find(";OK") != std::string_view::npos) kitty_ = true;
    return end + 2;
  }
  if (pending_[1] != '[') {
    typed_ += kEscape;  // ESC and a character: Alt and a key, typed
    return 1;
  }
  std::size_t end = 2;
  while (end < pending_.size() && !(pending_[end] >= 0x40 && pending_[end] <= 0x7E)) ++end;
  if (end == pending_.size()) return pending_.size() > kLongestControl ? pending_.size() : 0;
  const std::string_view parameters = std::string_view(pending_).substr(2, end - 2);
  const char final = pending_[end];
  const std::vector<int> numbers = ParameterNumbers(parameters);
  if (final == 'c' && parameters.starts_with("?")) {
    // The first number is skipped, and a 4 among the rest marks sixel. For example, "?62;4;22c"
    // gives 62, 4 and 22, so sixel is set.
    sixel_ = sixel_ || std::find(numbers.begin() + 1, numbers.end(), 4) != numbers.end();
    complete_ = true;
  } else if (final == 't' && numbers.size() == 3 && numbers[0] == 6) {
    cell_height_ = numbers[1];
    cell_width_ = numbers[2];
  } else if (final == 'y' && parameters.starts_with("?80;") && parameters.ends_with("$")) {
    // DECRPM for mode 80: values 1 to 4 mean the terminal knows the mode, and 0 means it does not.
    display_mode_ = numbers.size() == 2 && numbers[1] >= 1 && numbers[1] <= 4;
  } else {
    typed_.append(pending_, 0, end + 1);  // a key's sequence
  }
  return end + 1;
}

TerminalPixels TerminalPixelAnswers::Result() const {
  TerminalPixels result;
  result.images = sixel_   ? TerminalImages::kSixel
                  : kitty_ ? TerminalImages::kKitty
                           : TerminalImages::kOff;
  result.cell_width = cell_width_;
  result.cell_height = cell_height_;
  result.sixel_display_mode = display_mode_;
  return result;
}

std::string TerminalPixelAnswers::TakeTyped() {
  // Bytes still unparsed go back as typed, so they are not lost.
  std::string typed = std::move(typed_) + std::move(pending_);
  typed_.clear();
  pending_.clear();
  return typed;
}

TerminalPixels KernelCellSize(int fd) {
  TerminalPixels cells;
  winsize size{};
  // A zero column or row count leaves both sizes at zero.
  if (ioctl(fd, TIOCGWINSZ, &size) == 0 && size.ws_col > 0 && size.ws_row > 0) {
    // Some terminals count their border in: whole cells are what the text gets.
    cells.cell_width = size.ws_xpixel / size.ws_col;
    cells.cell_height = size.ws_ypixel / size.ws_row;
  }
  return cells;
}

TerminalPixels ProbeTerminalPixels(int input_fd, int output_fd, std::chrono::milliseconds limit,
                                   std::string& typed, std::string_view queries) {
  using Clock = std::chrono::steady_clock;
  const auto deadline = Clock::now() + limit;
  TerminalPixelAnswers answers;
  const HostWriteResult sent = WriteWhole(queries.size(), [&](std::size_t done) {
    return write(output_fd, queries.data() + done, queries.size() - done);
  });
  while (sent.error == 0 && !answers.Complete()) {
    // Rounding up makes poll wait out the last partial millisecond instead of being called with 0.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0) break;
    pollfd wanted{input_fd, POLLIN, 0};
    const int ready = poll(&wanted, 1, static_cast<int>(left.count()));
    if (ready < 0 && errno == EINTR) continue;
    // A timeout, an error or end of input ends the wait; EINTR only retries.
    if (ready <= 0) break;
    char buffer[256];
    const ssize_t got = read(input_fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    answers.Feed(std::string_view(buffer, static_cast<std::size_t>(got)));
  }
  typed += answers.TakeTyped();
  TerminalPixels result = answers.Result();
  // If either dimension is missing, both come from the kernel, which may also give zero.
  if (result.cell_width == 0 || result.cell_height == 0) {
    const TerminalPixels kernel = KernelCellSize(output_fd);
    result.cell_width = kernel.cell_width;
    result.cell_height = kernel.cell_height;
  }
  return result;
}

}  // namespace velkore::machine
