// Opening a text by its name or from standard input, as the source that fits it: a file
// on a disk, a pipe or FIFO, gzip around either (text_source.h, gzip_source.h).
#pragma once

#include <memory>

#include "short_text.h"
#include "text_source.h"

namespace velkore::machine {
class PipedText;
}

namespace velkore::glidevue {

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
