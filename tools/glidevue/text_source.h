// Where a text's bytes come from, a piece at a time and never waited for: a file on a
// disk, read at any offset up to its size when it was opened (the end moves with the
// file only while it is followed); a pipe or FIFO, what has arrived of it; gzip around
// either (gzip_source.h). Nothing beyond DOS's 2 GiB positions is read.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "short_text.h"

namespace velkore::machine {
class PipedText;
}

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

// The text of the file `name` names, opened read-only: on this host many a text the user
// may read is not theirs to write. A name ending in ".GZ" (any case) is shown
// uncompressed.
struct OpenedText {
  std::unique_ptr<TextSource> source;  // null: no text (missing, a directory, refused access)
  bool refused = false;  // a character device: /dev/zero would give lines until the heap ran out
};
OpenedText OpenText(const ShortText& name);

// The text standard input carries.
std::unique_ptr<TextSource> PipedSource(std::unique_ptr<machine::PipedText> pipe);

}  // namespace velkore::glidevue
