// Where a text's bytes come from, a piece at a time and never waited for: a file on a
// disk, read at any offset up to its size when it was opened (the end moves with the
// file only while it is followed); a pipe or FIFO, what has arrived of it; gzip around
// either (gzip_source.h). Nothing beyond DOS's 2 GiB positions is read. A text is opened
// by text_opening.h.
#pragma once

#include <cstdint>
#include <optional>

namespace velkore::glidevue {

class TextSource {
 public:
  enum class Got { kBytes, kNothingYet, kEnd };

  virtual ~TextSource() = default;
  // Up to `size` bytes from `offset`. A source that cannot seek reads on from where it is
  // (`offset` is that place) or, when it can be read again, from its start (offset 0).
  virtual Got Read(std::uint32_t offset, char* buffer, std::uint32_t size, std::uint32_t& done) = 0;
  // Whether the text can be read again from its start.
  virtual bool Rereadable() const = 0;
  // The size, for a source read at any offset (so its end can be read before its
  // middle); none for the others.
  virtual std::optional<std::uint32_t> SeekableSize() const { return {}; }
  // While followed, the end moves with the file: reading goes past the size found at
  // opening, and at the end there may be more later.
  virtual void Follow(bool on) = 0;
};

}  // namespace velkore::glidevue
